"""Acceptance scenarios: the built program, started in a fresh directory, used as a person would.

    scenarios.py --program <wendlow> --work <dir> [scenario...]

Run through run_acceptance.sh, which provides the X server and the buses.
"""

import argparse
import datetime
import json
import os
import select
import shutil
import subprocess
import sys
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
# The mail client's test server, which the mail scenario starts on a free port.
SMTP_SERVER = os.path.join(HERE, "..", "platform", "net", "smtp_server.py")
# A small pinyin-like input method for IBus, which the input-method scenario registers.
IBUS_ENGINE = os.path.join(HERE, "ibus_engine.py")

import wendlow_driver as driver  # noqa: E402
from wendlow_driver import Failure, wait_for  # noqa: E402

MAIN_PREFIX = "WendlowV"
PAST_ENTRIES = "往事登记"
# The program's version, which the main window's caption shows; main() fills it in.
VERSION = None
# The book a first start makes: owner, name and holiday days.
FIRST_BOOK = ("小小主人", "开心假期", 7)
SAVED = "恭喜你！写完了一篇日记！"
WELCOME = "欢迎来到Wendlow"
NEW_BOOK = "创建一本新的日记本"
OPEN_BOOK = "选择一本日记本翻翻看"
BOOK_CREATED = "恭喜你！成功拥有了一本新的日记本！点击确定翻开看看吧！"
BOOK_OPENED = "成功开启日记本，点击确定浏览吧！"
WRONG_PASSWORD = "你输入了错误密码，请再修改正确密码！"
EXPORT_IMPORT = "导入导出"
EXPORTED = "导出成功！"
IMPORTED = "导入成功！"
SEND_MAIL = "发给送好友"
SEARCH_BOX = "Text_查找"
CALENDAR = "农历月历1"
REPLACE_QUESTION = "这篇日记是从往事登记里打开的。要用现在的内容替换原来那篇吗？"
REPLACED = "原来那篇日记已经换成了现在的内容！"
LEAVE_QUESTION = ("刚刚写的日记还没保存呢！要先把它保存起来吗？\r\n"
                  "点“是”保存，点“否”不要它了，点“取消”接着写。")
# Two clicks on one spot within the toolkit's double-click interval (400 ms) are one double
# click; a second, separate click has to come later than that.
SEPARATE_CLICKS_S = 0.6
# Three entries of a winter holiday: (title, content).
WINTER = [("堆雪人", "早上下雪了，我们在院子里堆了一个雪人。"),
          ("Skating Day", "Went skating with Tom."),
          ("吃西瓜", "冬天吃西瓜，真冷。")]
# The separator between an entry file's header lines and its content.
ENTRY_FILE_SEPARATOR = b"-" * 36
# The exit status of a run whose every scenario was skipped; CTest reports it as skipped.
ALL_SKIPPED = 77
# The welcome window's check box is stored as GBK text; 真 means "do not show it at start".
WELCOME_HIDDEN_LINE = "xuanzhong=真".encode("gbk")


class Skip(Exception):
    """A scenario cannot run on this machine; the reason says why."""


def expect(condition, message):
    if not condition:
        raise Failure(message)


def entry_count_suffix(count):
    return f"写了{count}篇日记啦！"


# --- steps shared by the scenarios ------------------------------------------------------------

def main_window(program):
    return program.window_starting_with(MAIN_PREFIX)


def past_entries(program):
    return program.window(PAST_ENTRIES)


def list_titles(program):
    listbox = program.control(past_entries(program), "列表框1")
    return [driver.name_of(item) for item in list_items(listbox)]


def list_items(listbox):
    return [c for c in driver.children(listbox) if c.get_role() == driver.Atspi.Role.LIST_ITEM]


def greeting(program):
    return driver.name_of(program.control(past_entries(program), "标签1"))


def wait_for_list(program, titles, count):
    """Waits until the past-entries list shows exactly these titles and counts them."""
    suffix = entry_count_suffix(count)

    def shown():
        return list_titles(program) == titles and greeting(program).endswith(suffix)

    try:
        wait_for(f"the list {titles} and a greeting ending in '{suffix}'", shown)
    except Failure:
        raise Failure(f"expected the list {titles} and a greeting ending in '{suffix}'; "
                      f"the list shows {list_titles(program)} and the greeting is "
                      f"'{greeting(program)}'") from None


def save_entry(program, title, content, entries_after):
    main = main_window(program)
    program.set_text(program.control(main, "Text_标题"), title)
    program.set_text(program.control(main, "Text_内容"), content)
    program.press(program.button(main, "保存文件"))
    program.answer_message(SAVED)
    # Saving clears the title and the content for the next entry.
    wait_for("the editor to be cleared after saving",
             lambda: driver.text_of(program.control(main, "Text_标题")) == ""
             and driver.text_of(program.control(main, "Text_内容")) == "")
    wait_for_list(program, entries_after, len(entries_after))


def list_line(program, title):
    listbox = program.control(past_entries(program), "列表框1")
    for item in list_items(listbox):
        if driver.name_of(item) == title:
            return item
    raise Failure(f"no line '{title}' in the past-entries list")


def select_line(program, title):
    """Selects a list line with a left click, as a person does."""
    driver.click(list_line(program, title), past_entries(program), button=1)
    wait_for(f"the line '{title}' to be selected",
             lambda: list_line(program, title).get_state_set().contains(
                 driver.Atspi.StateType.SELECTED))


def open_menu_and_choose(program, title, item_name):
    """Right-clicks a list line and chooses an item of the pop-up menu."""
    driver.click(list_line(program, title), past_entries(program), button=3)
    program.choose_menu_item(item_name)


def close_and_expect_exit(program, title):
    program.close_window(title)
    status = wait_for("the program to end after its main window closed",
                      lambda: program.process.poll() is not None and [program.process.poll()])
    expect(status[0] == 0, f"the program ended with status {status[0]}, expected 0\n"
                           f"{program.log_tail()}")


def restart(program):
    """Ends the program through its main window and starts it again in the same directory."""
    close_and_expect_exit(program, driver.name_of(main_window(program)))
    program.start()


def wait_for_caption(program, caption):
    main = main_window(program)
    try:
        wait_for(f"the main window's caption '{caption}'", lambda: driver.name_of(main) == caption)
    except Failure:
        raise Failure(f"main window caption is '{driver.name_of(main)}', "
                      f"expected '{caption}'") from None


def welcome_windows(program):
    return program.windows(WELCOME)


def wait_for_window_gone(program, title):
    wait_for(f"the window '{title}' to close", lambda: not program.windows(title))


def press_and_expect_message(program, window, button_name, message):
    program.press(program.button(window, button_name))
    program.answer_message(message)


def file_dialogs(program):
    """The toolkit's own file dialogs on screen now: dialogs that hold the file-name edit."""
    program.ensure_running()
    return [window for window in driver.children(program.app())
            if window.get_role() in (driver.Atspi.Role.DIALOG, driver.Atspi.Role.FILE_CHOOSER)
            and driver.is_showing(window) and find_described(window, "fileNameEdit") is not None]


def find_described(window, description):
    for node in driver.descendants(window):
        if node.get_description() == description:
            return node
    return None


def choose_file(program, path, accept_names):
    """Types a full path into the file dialog's name field and presses its accept button."""
    dialog = wait_for("a file dialog", lambda: next(iter(file_dialogs(program)), None))
    program.set_text(program.control(dialog, "fileNameEdit"), path)

    def accept_button():
        for node in driver.descendants(dialog):
            if (node.get_role() == driver.Atspi.Role.PUSH_BUTTON
                    and driver.name_of(node) in accept_names
                    and node.get_state_set().contains(driver.Atspi.StateType.ENABLED)):
                return node
        return None

    program.press(wait_for(f"an enabled button {accept_names} in the file dialog", accept_button))
    wait_for("the file dialog to close", lambda: not file_dialogs(program))


def editor_texts(program):
    """The five entry controls of the main window: title, date, mood, weather, content."""
    main = main_window(program)
    return (driver.text_of(program.control(main, "Text_标题")),
            driver.text_of(program.control(main, "Text_日期")),
            driver.text_of(driver.edit_field(program.control(main, "组合Text_心情"))),
            driver.text_of(driver.edit_field(program.control(main, "组合Text_天气"))),
            driver.text_of(program.control(main, "Text_内容")))


def save_entries(program, entries):
    """Saves (title, content) entries one by one through the main window; their titles."""
    titles = []
    for title, content in entries:
        titles.append(title)
        save_entry(program, title, content, list(titles))
    return titles


def search(program, text):
    program.set_text(program.control(past_entries(program), SEARCH_BOX), text)


def wait_for_lines(program, titles, what):
    """Waits until the past-entries list shows exactly these titles."""
    try:
        wait_for(what, lambda: list_titles(program) == titles)
    except Failure:
        raise Failure(f"{what}: the list shows {list_titles(program)}, expected {titles}") \
            from None


def wait_for_editor(program, title, content):
    main = main_window(program)
    title_box = program.control(main, "Text_标题")
    content_box = program.control(main, "Text_内容")
    try:
        wait_for(f"'{title}' in the editor", lambda: driver.text_of(title_box) == title
                 and driver.text_of(content_box) == content)
    except Failure:
        raise Failure(f"the editor shows title '{driver.text_of(title_box)}' and content "
                      f"'{driver.text_of(content_box)}', expected '{title}' and "
                      f"'{content}'") from None


def program_today():
    """The program's date: its clock stands in a zone where it is two in the afternoon."""
    now = datetime.datetime.now(datetime.timezone.utc)
    return (now + datetime.timedelta(hours=14 - now.hour)).date()


def calendar_cell(program, day):
    """The cell of a day of this month, which the calendar shows; a cell is named with its
    date first ("12月14日 冬月初六 有日记")."""
    calendar = program.control(past_entries(program), CALENDAR)
    date = f"{program_today().month}月{day}日 "

    def probe():
        for node in driver.descendants(calendar):
            if (node.get_role() == driver.Atspi.Role.TABLE_CELL
                    and driver.name_of(node).startswith(date)):
                return node
        return None

    return wait_for(f"the calendar's cell of day {day}", probe)


# --- scenarios --------------------------------------------------------------------------------

def first_start(program):
    main = main_window(program)
    expected = main_caption(*FIRST_BOOK)
    try:
        wait_for("the first start's caption", lambda: driver.name_of(main) == expected)
    except Failure:
        raise Failure(f"main window caption is '{driver.name_of(main)}', "
                      f"expected '{expected}'") from None
    past = past_entries(program)

    # The window manager-less X server may report the first placement late: re-read both
    # rectangles until the past-entries window stands right beside the main window.
    def beside():
        mx, my, mw, _ = driver.extents(main)
        px, py, _, _ = driver.extents(past)
        return abs(px - (mx + mw + 11)) <= 2 and py == my

    try:
        wait_for("the past-entries window beside the main window", beside, timeout=5)
    except Failure:
        raise Failure(f"past-entries window at {driver.extents(past)[:2]}, main window at "
                      f"{driver.extents(main)}; expected x = main x + width + 11, same y") \
            from None

    for parts in (("DATEINI", "Inf.edb"), ("DATEINI", "Inf.ini"), ("开心假期", "Diary.edb")):
        expect(os.path.isfile(program.path(*parts)),
               f"{os.path.join(*parts)} was not created in the program directory")

    wait_for_list(program, [], 0)
    close_and_expect_exit(program, main_caption(*FIRST_BOOK))


def save_entry_scenario(program):
    main_window(program)
    wait_for_list(program, [], 0)
    save_entry(program, "我的第一天", "今天去公园放风筝。", ["我的第一天"])


def open_and_delete(program):
    main = main_window(program)
    save_entry(program, "第一篇", "早上下雪了。", ["第一篇"])
    save_entry(program, "第二篇", "堆了一个雪人。", ["第一篇", "第二篇"])

    select_line(program, "第一篇")
    open_menu_and_choose(program, "第一篇", "打开")
    title_box = program.control(main, "Text_标题")
    content_box = program.control(main, "Text_内容")
    try:
        wait_for("the first entry in the editor",
                 lambda: driver.text_of(title_box) == "第一篇"
                 and driver.text_of(content_box) == "早上下雪了。")
    except Failure:
        raise Failure(f"after 打开 the editor shows title '{driver.text_of(title_box)}' and "
                      f"content '{driver.text_of(content_box)}'") from None

    # With the second line selected, a right click on the first: the menu acts on the line under
    # the pointer, and asks before it deletes.
    select_line(program, "第二篇")
    open_menu_and_choose(program, "第一篇", "删除")
    program.answer_message("真的要删除《第一篇》这篇日记吗？", "取消")
    wait_for_list(program, ["第一篇", "第二篇"], 2)
    open_menu_and_choose(program, "第一篇", "删除")
    program.answer_message("真的要删除《第一篇》这篇日记吗？")
    wait_for_list(program, ["第二篇"], 1)
    # Deleting leaves the editor alone, even though it shows the deleted entry.
    expect(driver.text_of(title_box) == "第一篇", "删除 changed the editor's title")


def create_book_from_welcome(program, name, owner_name, password=""):
    """At a first start, the welcome window's 日记开篇 leads to a new book, created as typed."""
    main_window(program)
    welcome = program.window(WELCOME)
    program.press(program.button(welcome, "日记开篇"))
    new_book = program.window(NEW_BOOK)
    wait_for_window_gone(program, WELCOME)

    program.set_text(program.control(new_book, "Text_日记本名称"), name)
    owner = program.control(new_book, "组合Text_可爱小主人")
    program.set_text(driver.edit_field(owner), owner_name)
    if password:
        program.set_text(program.control(new_book, "Text_开锁密码"), password)
    days = driver.edit_field(program.control(new_book, "组合Text_天数"))
    expect(driver.text_of(days) == "7", f"the days box shows '{driver.text_of(days)}', not 7")
    press_and_expect_message(program, new_book, "填好了，创建吧！", BOOK_CREATED)
    wait_for_window_gone(program, NEW_BOOK)


def create_and_unlock(program):
    create_book_from_welcome(program, "寒假", "小明", "abc")
    expect(os.path.isfile(program.path("寒假", "Diary.edb")),
           "creating the book 寒假 made no 寒假/Diary.edb in the program directory")

    # The next start greets again; the new book is listed second, after the default book.
    restart(program)
    main_window(program)
    welcome = program.window(WELCOME)
    program.press(program.button(welcome, "假期续写"))
    open_book = program.window(OPEN_BOOK)
    wait_for_window_gone(program, WELCOME)

    books = program.control(open_book, "组合Text_日记名称集_列表")
    expected = ["开心假期", "寒假"]
    try:
        wait_for(f"the open-book list {expected}",
                 lambda: [driver.name_of(item) for item in list_items(books)] == expected)
    except Failure:
        raise Failure(f"the open-book list shows "
                      f"{[driver.name_of(item) for item in list_items(books)]}, "
                      f"expected {expected}") from None
    book_line = list_items(books)[1]
    driver.click(book_line, open_book)
    chosen = program.control(open_book, "组合Text_日记名称集_编辑")
    wait_for("寒假 chosen in the open-book list",
             lambda: book_line.get_state_set().contains(driver.Atspi.StateType.SELECTED)
             and driver.text_of(chosen) == "寒假")

    open_button = "就这个，开始阅览吧！"
    press_and_expect_message(program, open_book, open_button,
                             "你好像忘了输入 寒假 的开锁密码，赶快输入吧！")
    password = program.control(open_book, "Text_新开锁密码")
    program.set_text(password, "ABC")
    press_and_expect_message(program, open_book, open_button, WRONG_PASSWORD)
    # A refused password leaves the window open with what was typed.
    expect(program.windows(OPEN_BOOK), "the open-book window closed after a wrong password")
    expect(driver.text_of(password) == "ABC", "the wrong password was not left in its box")
    wait_for_caption(program, main_caption(*FIRST_BOOK))

    program.set_text(password, "abc")
    press_and_expect_message(program, open_book, open_button, BOOK_OPENED)
    wait_for_window_gone(program, OPEN_BOOK)
    wait_for_caption(program, main_caption("小明", "寒假", 7))


def back_to_the_last_book(program):
    """A pupil who made a book of their own and wrote in it finds it again at the next start."""
    create_book_from_welcome(program, "我的寒假", "小明")
    save_entry(program, "放寒假了", "今天是寒假的第一天。", ["放寒假了"])

    restart(program)
    wait_for_caption(program, main_caption("小明", "我的寒假", 7))
    past_entries(program)
    wait_for_list(program, ["放寒假了"], 1)


def welcome_suppressed(program):
    main_window(program)
    welcome = program.window(WELCOME)
    box = program.control(welcome, "选择框1")
    expect(driver.name_of(box) == "下次启动时不再显示此窗口",
           f"the welcome window's check box reads '{driver.name_of(box)}'")
    driver.click(box, welcome)
    wait_for("the welcome window's check box to be checked",
             lambda: box.get_state_set().contains(driver.Atspi.StateType.CHECKED))
    ini = program.path("DATEINI", "Inf.ini")
    try:
        wait_for("xuanzhong=真 in DATEINI/Inf.ini",
                 lambda: WELCOME_HIDDEN_LINE in driver.read_bytes(ini).splitlines())
    except Failure:
        raise Failure(f"DATEINI/Inf.ini holds {driver.read_bytes(ini)!r}, without the line "
                      f"{WELCOME_HIDDEN_LINE!r}") from None

    restart(program)
    # Everything the start shows is up once the caption is set and the past-entries window
    # stands; the welcome window would have come before them.
    wait_for_caption(program, main_caption(*FIRST_BOOK))
    past_entries(program)
    wait_for_list(program, [], 0)
    driver.stays_absent("the welcome window at a start with xuanzhong=真",
                        lambda: welcome_windows(program), duration=2.0)

    # The main window's button still opens it, showing the box checked.
    program.press(program.button(main_window(program), "欢迎窗口"))
    welcome = program.window(WELCOME)
    box = program.control(welcome, "选择框1")
    wait_for("the check box shown checked in the welcome window opened by 欢迎窗口",
             lambda: box.get_state_set().contains(driver.Atspi.StateType.CHECKED))
    program.close_window(WELCOME)
    wait_for_window_gone(program, WELCOME)
    close_and_expect_exit(program, main_caption(*FIRST_BOOK))


def export_import(program):
    main = main_window(program)
    title, content = "雪地里的一天", "上午堆雪人。\n下午打雪仗。"
    program.set_text(program.control(main, "Text_标题"), title)
    program.set_text(program.control(main, "Text_内容"), content)
    exported = editor_texts(program)

    program.press(program.button(main, "导入导出"))
    window = program.window(EXPORT_IMPORT)
    target = program.path("导出的日记.txt")
    program.press(program.button(window, "导出"))
    choose_file(program, target, ("保存(S)",))
    program.answer_message(EXPORTED)

    # The file holds the entry as GBK: four header lines, the separator, then the content with
    # its line break as CR LF.
    expected = (b"".join(text.encode("gbk") + b"\r\n" for text in exported[:4])
                + ENTRY_FILE_SEPARATOR + exported[4].replace("\n", "\r\n").encode("gbk"))
    written = driver.read_bytes(target)
    expect(written == expected, f"the exported file holds {written!r}, expected {expected!r}")

    program.set_text(program.control(main, "Text_标题"), "改过的标题")
    program.press(program.button(window, "导入"))
    choose_file(program, target, ("打开(O)",))
    program.answer_message(IMPORTED)
    try:
        wait_for("the exported entry back in the editor", lambda: editor_texts(program) == exported)
    except Failure:
        raise Failure(f"after the import the editor shows {editor_texts(program)}, "
                      f"expected {exported}") from None

    program.close_window(EXPORT_IMPORT)
    wait_for_window_gone(program, EXPORT_IMPORT)


def start_mail_server(directory, certificates, user, password):
    """The mail client's test SMTP server on a free port of 127.0.0.1, with TLS from the first
    byte (as the large providers' port 465 has it) and a certificate from an authority made in
    `certificates`; the server and its port."""
    os.makedirs(directory)
    os.makedirs(certificates)
    server = subprocess.Popen(["/usr/bin/python3", SMTP_SERVER,
                               "--dir", directory, "--tls-dir", certificates, "--implicit-tls",
                               "--user", user, "--password", password],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              stdin=subprocess.DEVNULL)

    def first_line():
        if server.poll() is not None:
            return server.stdout.readline() or b"(exited without a word)"
        ready, _, _ = select.select([server.stdout], [], [], 0)
        return server.stdout.readline() if ready else None

    try:
        line = wait_for("the mail server", first_line).decode(errors="replace").strip()
    except Failure:
        stop_process(server)
        raise
    if line.startswith("PORT "):
        return server, int(line[len("PORT "):])
    stop_process(server)
    raise Failure(f"the mail server did not start: {line}")


def stop_process(process):
    if process.poll() is None:
        process.kill()
    process.wait()


def received_mails(directory):
    return sorted(name for name in os.listdir(directory)
                  if name.startswith("msg-") and name.endswith(".json"))


# The certificate authorities the program's mail client trusts, as the system keeps them.
SYSTEM_AUTHORITIES = "/etc/ssl/certs/ca-certificates.crt"


def trusting(authority):
    """A wrapper that runs the program trusting only `authority` for TLS: in a mount namespace of
    its own, where that file stands in for the system's authorities. Nothing outside the
    program's process sees it."""
    script = f'mount --bind "$0" {SYSTEM_AUTHORITIES} && exec "$@"'
    probe = subprocess.run(["unshare", "--mount", "--propagation", "private", "--",
                            "/bin/sh", "-c", script, authority, "/bin/true"],
                           capture_output=True, timeout=30)
    if probe.returncode != 0:
        raise Skip("the program cannot be made to trust the test server's authority here: "
                   f"{probe.stderr.decode(errors='replace').strip()}")
    return ["unshare", "--mount", "--propagation", "private", "--",
            "/bin/sh", "-c", script, authority]


def send_mail(program):
    # An address longer than the 20 bytes the first version kept, at a provider the program
    # knows; a password of more than 20 bytes too.
    account, password, recipient = ("xiaoming.zhang2015@163.com", "mima-123-abcdefghijklmnop",
                                     "friend@example.org")
    server_dir = program.path("mail-server")
    certificates = program.path("mail-certificates")
    server, port = start_mail_server(server_dir, certificates, account, password)
    server_text = f"127.0.0.1:{port}"
    try:
        # The login goes only inside TLS; the program must trust the server's certificate.
        program.kill()
        program.start(wrapper=trusting(os.path.join(certificates, "ca.pem")))
        main = main_window(program)
        wait_for_caption(program, main_caption(*FIRST_BOOK))
        title, content = "寄给朋友的一天", "今天学会了滑冰。\n明天还去。"
        program.set_text(program.control(main, "Text_标题"), title)
        program.set_text(program.control(main, "Text_内容"), content)
        entry = editor_texts(program)

        program.press(program.button(main, "发送日记"))
        window = program.window(SEND_MAIL)
        host = driver.edit_field(program.control(window, "组合框1"))
        # Typing a 163 address fills in its provider's server and says where its
        # authorization code comes from.
        account_box = program.control(window, "编辑框2")
        driver.click(account_box, window)
        driver.type_keys(account)
        wait_for("the account typed", lambda: driver.text_of(account_box) == account)
        wait_for("smtp.163.com filled in", lambda: driver.text_of(host) == "smtp.163.com")
        help_line = program.control(window, "标签5")
        wait_for("the help line about the authorization code",
                 lambda: "授权码" in driver.name_of(help_line))
        # The test server stands in for the provider's, reached through host:port.
        program.set_text(host, server_text)
        program.set_text(program.control(window, "编辑框3"), password)
        program.set_text(program.control(window, "编辑框4"), recipient)
        press_and_expect_message(program, window, "好了，发送吧！",
                                 f"太好了，发送给{recipient}的邮件成功发送！")

        mails = received_mails(server_dir)
        expect(mails == ["msg-1.json"], f"the mail server holds {mails}, expected one mail")
        with open(os.path.join(server_dir, mails[0]), encoding="utf-8") as f:
            mail = json.load(f)
        # An account that is an address is the sender as it stands.
        subject = f"小小主人跟你分享他的日记：{title}"
        body = (f"日记标题：{entry[0]}     这篇日记完成于：{entry[1]}\r\n那时我的心情{entry[2]}"
                f"     以及那时的天气：{entry[3]}\r\n" + entry[4].replace("\n", "\r\n"))
        got = {"subject": mail["subject"], "from": mail["mail_from"], "to": mail["rcpt_tos"],
               "body": bytes.fromhex(mail["body_hex"])}
        want = {"subject": subject, "from": account, "to": [recipient], "body": body.encode("gbk")}
        for key, value in want.items():
            expect(got[key] == value, f"the mail's {key} is {got[key]!r}, expected {value!r}")
        expect(mail["tls"], "the mail did not come over TLS")

        # The account that sent is remembered whole for the next time the window opens, with
        # its server and its recipient.
        program.close_window(SEND_MAIL)
        wait_for_window_gone(program, SEND_MAIL)
        program.press(program.button(main, "发送日记"))
        window = program.window(SEND_MAIL)
        remembered = {"编辑框2": account, "编辑框4": recipient}
        for name, text in remembered.items():
            box = program.control(window, name)
            wait_for(f"'{text}' remembered in {name}",
                     lambda box=box, text=text: driver.text_of(box) == text)
        host = driver.edit_field(program.control(window, "组合框1"))
        wait_for(f"the server '{server_text}' remembered",
                 lambda: driver.text_of(host) == server_text)
        password_box = program.control(window, "编辑框3")
        wait_for("the whole password remembered",
                 lambda: password_box.get_character_count() == len(password))
        program.close_window(SEND_MAIL)
        wait_for_window_gone(program, SEND_MAIL)
    finally:
        stop_process(server)


def above(upper, lower):
    titles = driver.stacked_titles()
    return upper in titles and lower in titles and titles.index(upper) < titles.index(lower)


def second_start(program):
    """A second start on the same data folder ends by itself and brings the first copy's main
    window to the front, instead of running a second copy with a list of its own."""
    main = main_window(program)
    caption = driver.name_of(main)
    program.window(WELCOME)
    # The welcome window, shown after it, lies above the main window.
    wait_for("the welcome window above the main window", lambda: above(WELCOME, caption))

    second = subprocess.run([program.executable, "--data-dir", program.dir],
                            env=dict(os.environ), stdin=subprocess.DEVNULL, capture_output=True,
                            timeout=30)
    expect(second.returncode == 0,
           f"the second start ended with status {second.returncode}: {second.stderr!r}")
    wait_for("the first copy's main window to come to the front",
             lambda: driver.stacked_titles()[:1] == [caption])
    program.ensure_running()
    expect(driver.stacked_titles().count(caption) == 1,
           f"windows on screen: {driver.stacked_titles()}")


def search_entries(program):
    main_window(program)
    all_titles = save_entries(program, WINTER)
    search(program, "院子")
    wait_for_lines(program, ["堆雪人"], "the search for a word of the content")
    search(program, "skat")
    wait_for_lines(program, ["Skating Day"], "the search for part of a title, in other case")
    expect(greeting(program).endswith(entry_count_suffix(3)),
           f"while searching the greeting reads '{greeting(program)}'; it must count all 3")
    search(program, "没有这个词")
    wait_for_lines(program, [], "the search for a word no entry holds")
    search(program, "")
    wait_for_lines(program, all_titles, "the emptied search box")


def open_by_double_click(program):
    main_window(program)
    save_entries(program, WINTER)
    search(program, "西瓜")
    wait_for_lines(program, ["吃西瓜"], "the search for 西瓜")
    driver.click(list_line(program, "吃西瓜"), past_entries(program), count=2)
    wait_for_editor(program, *WINTER[2])


def delete_filtered(program):
    main_window(program)
    save_entries(program, WINTER + [("雪仗", "下午打雪仗。")])
    search(program, "雪")
    wait_for_lines(program, ["堆雪人", "雪仗"], "the search for 雪")
    # The second line of the search shows the fourth entry of the book; the book's second
    # entry must stay.
    select_line(program, "雪仗")
    open_menu_and_choose(program, "雪仗", "删除")
    program.answer_message("真的要删除《雪仗》这篇日记吗？")
    wait_for_list(program, ["堆雪人"], 3)
    expect(driver.text_of(program.control(past_entries(program), SEARCH_BOX)) == "雪",
           "deleting emptied the search box")
    search(program, "")
    wait_for_list(program, ["堆雪人", "Skating Day", "吃西瓜"], 3)


def calendar_day(program):
    main = main_window(program)
    today = program_today()
    month = f"{today.year}年{today.month}月"
    written = [("十四号上午", f"{month}14日9时"), ("十四号下午", f"{month}14日15时"),
               ("十六号", f"{month}16日"), ("哪天", "不记得了")]
    titles = []
    for title, date in written:
        program.set_text(program.control(main, "Text_日期"), date)
        titles.append(title)
        save_entry(program, title, "", list(titles))

    calendar = program.control(past_entries(program), CALENDAR)
    marked = f"{month}，有日记的日子：14日、16日"
    try:
        wait_for("the marked days in the calendar's name",
                 lambda: driver.name_of(calendar) == marked)
    except Failure:
        raise Failure(f"the calendar is named '{driver.name_of(calendar)}', "
                      f"expected '{marked}'") from None

    driver.click(calendar_cell(program, 14), past_entries(program))
    wait_for_lines(program, ["十四号上午", "十四号下午"], "the list of the 14th")
    driver.click(calendar_cell(program, 16), past_entries(program))
    wait_for_lines(program, ["十六号"], "the list of the 16th")
    time.sleep(SEPARATE_CLICKS_S)
    driver.click(calendar_cell(program, 16), past_entries(program))
    wait_for_lines(program, titles, "the list after the 16th was clicked again")


def replace_in_place(program):
    main = main_window(program)
    save_entries(program, WINTER)
    select_line(program, "Skating Day")
    open_menu_and_choose(program, "Skating Day", "打开")
    wait_for_editor(program, *WINTER[1])

    program.set_text(program.control(main, "Text_标题"), "Skating Again")
    program.set_text(program.control(main, "Text_内容"), "Went skating with Tom and Ann.")
    program.press(program.button(main, "保存文件"))
    program.answer_message(REPLACE_QUESTION, button="是")
    program.answer_message(REPLACED)
    wait_for_list(program, ["堆雪人", "Skating Again", "吃西瓜"], 3)

    # What is stored is the new text, at the old entry's place.
    select_line(program, "Skating Again")
    open_menu_and_choose(program, "Skating Again", "打开")
    wait_for_editor(program, "Skating Again", "Went skating with Tom and Ann.")


def unsaved_writing_asked(program):
    """Opening an old entry while a new one is half written asks first, and keeps the writing
    for a pupil who wants to go on."""
    main = main_window(program)
    titles = save_entries(program, WINTER)
    program.set_text(program.control(main, "Text_标题"), "还没写完")
    program.set_text(program.control(main, "Text_内容"), "下午我们去")

    driver.click(list_line(program, "吃西瓜"), past_entries(program), count=2)
    program.answer_message(LEAVE_QUESTION, "取消")
    wait_for_editor(program, "还没写完", "下午我们去")
    wait_for_list(program, titles, 3)

    time.sleep(SEPARATE_CLICKS_S)
    driver.click(list_line(program, "吃西瓜"), past_entries(program), count=2)
    program.answer_message(LEAVE_QUESTION, "是")
    program.answer_message(SAVED)
    wait_for_editor(program, *WINTER[2])
    wait_for_list(program, titles + ["还没写完"], 4)


def saved_entry_stays_saved(program):
    """A kill while the box that says an entry is saved is still open: the next start shows the
    entry once in the list, and not again as a draft in the editor."""
    main = main_window(program)
    program.set_text(program.control(main, "Text_标题"), "放风筝")
    program.set_text(program.control(main, "Text_内容"), "今天风很大，风筝飞得好高。")
    # The draft keeper has seen the writing before it is saved.
    time.sleep(1.5)
    program.press(program.button(main, "保存文件"))
    program.wait_for_message(SAVED)
    program.kill()

    program.start()
    main = main_window(program)
    wait_for_list(program, ["放风筝"], 1)
    texts = editor_texts(program)
    expect(texts[0] != "放风筝" and texts[4] == "",
           f"the saved entry came back in the editor as a draft: {texts}")


def start_ibus(directory):
    """Starts an IBus daemon of its own on a socket in `directory`, with the test input method
    as its engine; the daemon's address."""
    if shutil.which("ibus-daemon") is None:
        raise Skip("ibus-daemon is not installed (Debian: ibus)")
    address = "unix:path=" + os.path.join(directory, "ibus-socket")
    log = open(os.path.join(directory, "ibus.log"), "ab")  # noqa: SIM115 (kept for the daemon)
    subprocess.Popen(["ibus-daemon", "--single", "--panel=disable", "--emoji-extension=disable",
                      "--cache=none", "--address=" + address],
                     stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    env = dict(os.environ, IBUS_ADDRESS=address)
    deadline = time.monotonic() + 20
    while True:
        engine = subprocess.Popen([sys.executable, IBUS_ENGINE], env=env, text=True,
                                  stdout=subprocess.PIPE, stderr=log, stdin=subprocess.DEVNULL)
        answer = engine.stdout.readline().strip()
        if answer == "READY":
            return address
        engine.kill()
        if time.monotonic() > deadline:
            raise Failure(f"the IBus test engine did not start: {answer}")
        time.sleep(0.2)


def chinese_input(program):
    """Chinese typed through IBus's Qt front end: letters stay preedit until the input method
    commits the word, and only the committed words are the entry's text."""
    program.kill()
    address = start_ibus(program.dir)
    os.environ["QT_IM_MODULE"] = "ibus"
    os.environ["IBUS_ADDRESS"] = address
    program.start()
    main = main_window(program)
    wait_for_list(program, [], 0)
    # The first start's welcome window stands over the content box.
    program.close_window(WELCOME)
    wait_for_window_gone(program, WELCOME)
    title = program.control(main, "Text_标题")
    content = program.control(main, "Text_内容")

    driver.click(title, main)
    driver.key("ctrl+a", "BackSpace")
    driver.type_keys("duixue")
    # What the input method still composes is shown, but is not the box's text.
    driver.stays_absent("preedit letters in the title", lambda: driver.text_of(title) != "",
                        0.5)
    driver.type_keys("ren ")
    wait_for("the committed title", lambda: driver.text_of(title) == "堆雪人")

    driver.click(content, main)
    driver.type_keys("jintian xiaxue le wo ")
    driver.key("Return")
    driver.type_keys("snow")
    driver.key("Return")
    expected = "今天下雪了我\nsnow"
    try:
        wait_for("the committed content", lambda: driver.text_of(content) == expected)
    except Failure:
        raise Failure(f"the content is {driver.text_of(content)!r}, expected {expected!r}") \
            from None
    program.press(program.button(main, "保存文件"))
    program.answer_message(SAVED)
    wait_for_list(program, ["堆雪人"], 1)
def read_aloud(window, what):
    """Reads a window's whole tree as a screen reader would: the window is a frame or a dialog,
    and every control a person acts on has a name of its own."""
    role = window.get_role()
    expect(role != driver.Atspi.Role.FILLER, f"{what} reads as a filler")
    problems = driver.unspoken_controls(window)
    expect(not problems, f"{what}: controls without a name of their own: {problems}")


def read_and_close(program, title):
    read_aloud(program.window(title), f"the window '{title}'")
    program.close_window(title)
    wait_for_window_gone(program, title)


def no_filler_windows(program):
    fillers = [driver.describe(w) for w in driver.children(program.app())
               if driver.is_showing(w) and w.get_role() == driver.Atspi.Role.FILLER]
    expect(not fillers, f"top-level windows that read as fillers: {fillers}")


def accessible_tree(program):
    """Opens every window of the program and reads each whole tree through the accessibility bus,
    as a screen reader would."""
    main = main_window(program)
    read_aloud(main, "the main window")
    read_aloud(past_entries(program), "the past-entries window")
    welcome = program.window(WELCOME)
    read_aloud(welcome, "the welcome window")
    no_filler_windows(program)

    # From the welcome window: the version check, then the book to open (which closes it).
    program.press(program.button(welcome, "在线升级"))
    read_and_close(program, "在线升级")
    program.press(program.button(welcome, "假期续写"))
    read_and_close(program, OPEN_BOOK)
    wait_for_window_gone(program, WELCOME)
    # The welcome window again, from the main window, and the new book from there.
    program.press(program.button(main, "欢迎窗口"))
    program.press(program.button(program.window(WELCOME), "日记开篇"))
    read_and_close(program, NEW_BOOK)

    for caption, title in (("导入导出", EXPORT_IMPORT), ("发送日记", SEND_MAIL),
                           ("相关属性", "修改信息"), ("字体设置", "字体")):
        program.press(program.button(main, caption))
        read_and_close(program, title)

    # The colour pickers, shown from the toolbar, and the grid one of them drops down.
    for caption, picker_id in (("背景颜色", "颜色选择器1"), ("字体颜色", "颜色选择器2")):
        # The toolbar button, whose id is its caption; the picker has the same name.
        program.press(program.control(main, caption))
        picker = program.control(main, picker_id)
        wait_for(f"the picker {caption} shown", lambda picker=picker: driver.is_showing(picker))
        expect(driver.name_of(picker) == caption,
               f"the picker {picker_id} is named '{driver.name_of(picker)}', not '{caption}'")
    read_aloud(main, "the main window with its colour pickers")
    program.press(program.control(main, "颜色选择器2"))
    grid = wait_for("the colour grid",
                    lambda: next(iter(driver.shown_popup_windows("颜色列表")), None))
    read_aloud(grid, "the colour grid")
    no_filler_windows(program)
    program.press(program.button(grid, "红色"))
    wait_for("the colour grid to close", lambda: not driver.is_showing(grid))

    # A message box, with its text and its button.
    program.set_text(program.control(main, "Text_标题"), "读给我听")
    program.set_text(program.control(main, "Text_内容"), "今天下雪了。")
    program.press(program.button(main, "保存文件"))
    read_aloud(program.wait_for_message(SAVED), "the message box")
    program.answer_message(SAVED)
    wait_for_list(program, ["读给我听"], 1)

    # The list's menu, and the holiday review it opens.
    driver.click(list_line(program, "读给我听"), past_entries(program), button=3)
    menu = wait_for("the list's menu", lambda: next(iter(driver.shown_popup_menus()), None))
    read_aloud(menu, "the list's menu")
    program.choose_menu_item("假期回顾")
    read_and_close(program, "假期回顾")
    no_filler_windows(program)


def keyboard_at(program, description):
    """Presses Tab until the control with that id has the keyboard focus; returns it."""
    app = program.app()
    for _ in range(40):
        node = wait_for("a control with the keyboard focus", lambda: driver.focused_control(app))
        if node.get_description() == description:
            return node
        driver.key("Tab")
        wait_for("the focus to move on", lambda node=node: driver.focused_control(app) != node,
                 timeout=5)
    raise Failure(f"Tab never reached '{description}'")


def keyboard_in(title):
    """Waits until the window of that title has the keyboard."""
    wait_for(f"the keyboard in '{title}'", lambda: driver.keyboard_window_title() == title)


def open_and_escape(program, keys, title):
    """Opens a window with keys and closes it with Esc."""
    driver.key(keys)
    program.window(title)
    # A window manager gives the keyboard to the window that opened.
    driver.give_keyboard_to(title)
    keyboard_in(title)
    driver.key("Escape")
    wait_for_window_gone(program, title)


def keyboard_only(program):
    """Writes, saves, finds, opens and deletes an entry and opens every window with nothing
    but key presses; the accessibility bus only watches. The private X server has no window
    manager, so the scenario gives the keyboard to a window where one would: to a window that
    opens, and to the window below when the one that had the keyboard closes."""
    driver.listen_for_name_changes()
    main = main_window(program)
    caption = driver.name_of(main)
    program.window(WELCOME)

    # The welcome window: the version check, then the book to open, which closes it.
    driver.give_keyboard_to(WELCOME)
    keyboard_at(program, "图形按钮3")
    driver.key("space")
    program.window("在线升级")
    driver.give_keyboard_to("在线升级")
    driver.key("Escape")
    wait_for_window_gone(program, "在线升级")
    driver.give_keyboard_to(WELCOME)
    keyboard_at(program, "图形按钮1")
    driver.key("space")
    program.window(OPEN_BOOK)
    keyboard_in(OPEN_BOOK)
    driver.key("Escape")
    wait_for_window_gone(program, OPEN_BOOK)
    wait_for_window_gone(program, WELCOME)

    # The welcome window again from the main window's button, and the new book from there.
    driver.give_keyboard_to(caption)
    keyboard_at(program, "按钮4")
    driver.key("space")
    program.window(WELCOME)
    keyboard_in(WELCOME)
    keyboard_at(program, "图形按钮2")
    driver.key("space")
    program.window(NEW_BOOK)
    keyboard_in(NEW_BOOK)
    driver.key("Escape")
    wait_for_window_gone(program, NEW_BOOK)

    # The toolbar's windows, by their shortcuts, and the holiday review.
    driver.give_keyboard_to(caption)
    for keys, title in (("ctrl+shift+e", EXPORT_IMPORT), ("ctrl+shift+m", SEND_MAIL),
                        ("ctrl+shift+i", "修改信息"), ("ctrl+shift+f", "字体"),
                        ("ctrl+r", "假期回顾")):
        open_and_escape(program, keys, title)
        driver.give_keyboard_to(caption)

    # A colour picker: shown by its shortcut, its grid dropped down and a colour chosen.
    driver.key("ctrl+shift+c")
    picker = program.control(main, "颜色选择器2")
    wait_for("the text colour picker to have the keyboard",
             lambda: driver.focused_control(program.app()) == picker)
    driver.key("space")
    grid = wait_for("the colour grid",
                    lambda: next(iter(driver.shown_popup_windows("颜色列表")), None))
    driver.key("Tab", "space")
    wait_for("the colour grid to close", lambda: not driver.is_showing(grid))

    # Write and save an entry.
    keyboard_in(caption)
    keyboard_at(program, "Text_标题")
    driver.type_keys("Snow Day")
    keyboard_at(program, "Text_内容")
    driver.type_keys("We built a snowman.")
    driver.key("ctrl+s")
    program.wait_for_message(SAVED)
    keyboard_in("信息：")
    driver.key("Return")
    wait_for_list(program, ["Snow Day"], 1)
    wait_for("the save heard", lambda: "《Snow Day》已保存" in driver.heard_names("保存结果"))

    # The calendar: the arrows move the focused day and a screen reader follows; Enter chooses
    # the day as a click does, and again lets it go.
    driver.give_keyboard_to(caption)  # back from the closed message box
    driver.key("ctrl+f")
    keyboard_in(PAST_ENTRIES)
    search_box = program.control(past_entries(program), SEARCH_BOX)
    keyboard_at(program, CALENDAR)
    today = program_today()
    tomorrow = today + datetime.timedelta(days=1)
    for key_name, day, mark in (("Right", tomorrow, ""), ("Left", today, " 有日记")):
        driver.key(key_name)
        date = f"{day.month}月{day.day}日 "
        wait_for(f"the focus heard on the day '{date}...{mark}'", lambda date=date, mark=mark: any(
            name.startswith(date) and name.endswith(mark) for name in driver.heard_focus()))
    driver.key("Return")
    chosen = f"往事列表，{today.month}月{today.day}日的日记，1篇"
    wait_for(f"'{chosen}' heard", lambda: chosen in driver.heard_names("列表框1"))
    driver.key("Return")
    wait_for("the whole list heard again", lambda: driver.heard_names("列表框1")[-1:] == ["往事列表"])

    # Find it, open it, delete it.
    driver.key("ctrl+f")
    wait_for("the search box to have the keyboard",
             lambda: driver.focused_control(program.app()) == search_box)
    driver.type_keys("snowman")
    wait_for_lines(program, ["Snow Day"], "the search for snowman")
    wait_for("the search heard", lambda: "往事列表，含“snowman”的日记，1篇"
             in driver.heard_names("列表框1"))
    # Tab frames the list's first line; Space selects it, Enter opens it.
    keyboard_at(program, "列表框1")
    driver.key("space", "Return")
    wait_for_editor(program, "Snow Day", "We built a snowman.")
    # Back to the list: the search box is a key away, and Tab leads on to the list.
    keyboard_in(PAST_ENTRIES)
    driver.key("ctrl+f")
    wait_for("the search box to have the keyboard",
             lambda: driver.focused_control(program.app()) == search_box)
    keyboard_at(program, "列表框1")
    driver.key("space", "Delete")
    question = "真的要删除《Snow Day》这篇日记吗？"
    program.wait_for_message(question)
    keyboard_in("信息：")
    driver.key("Return")
    wait_for_lines(program, [], "the list after the deletion")


SCENARIOS = {
    "first_start": first_start,
    "save_entry": save_entry_scenario,
    "open_and_delete": open_and_delete,
    "create_and_unlock": create_and_unlock,
    "back_to_the_last_book": back_to_the_last_book,
    "welcome_suppressed": welcome_suppressed,
    "export_import": export_import,
    "send_mail": send_mail,
    "second_start": second_start,
    "search_entries": search_entries,
    "open_by_double_click": open_by_double_click,
    "delete_filtered": delete_filtered,
    "calendar_day": calendar_day,
    "replace_in_place": replace_in_place,
    "unsaved_writing_asked": unsaved_writing_asked,
    "saved_entry_stays_saved": saved_entry_stays_saved,
    "chinese_input": chinese_input,
    "accessible_tree": accessible_tree,
    "keyboard_only": keyboard_only,
}


def run(name, built_program, work):
    program = driver.Program(built_program, os.path.join(work, name))
    started = time.monotonic()
    try:
        program.start()
        SCENARIOS[name](program)
    except Skip as reason:
        print(f"SKIP {name}: {reason}", flush=True)
        return None
    except Failure as failure:
        print(f"FAIL {name}: {failure}", flush=True)
        return False
    except Exception:  # a broken driver or a vanished program: report it, never hang
        print(f"FAIL {name}: unexpected error\n{traceback.format_exc()}", flush=True)
        if program.process is not None and program.process.poll() is not None:
            print(f"program ended with status {program.process.returncode}\n"
                  f"{program.log_tail()}", flush=True)
        return False
    finally:
        program.kill()
    print(f"PASS {name} ({time.monotonic() - started:.1f} s)", flush=True)
    return True


def main_caption(owner, book, days):
    """The main window's caption for a book."""
    return f"{MAIN_PREFIX}{VERSION}  {owner} 的 {book}  {days}天假期"


def program_version(executable):
    """The version the build gave the program (CTest hands it over), or, run by hand, the
    program's own answer to --version."""
    version = os.environ.get("WENDLOW_VERSION")
    if version:
        return version
    answer = subprocess.run([executable, "--version"], stdin=subprocess.DEVNULL,
                            capture_output=True, text=True, timeout=30, check=True)
    return answer.stdout.split()[-1]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("scenarios", nargs="*")
    args = parser.parse_args()

    names = args.scenarios or list(SCENARIOS)
    unknown = [n for n in names if n not in SCENARIOS]
    if unknown:
        print(f"unknown scenario(s): {', '.join(unknown)}; known: {', '.join(SCENARIOS)}")
        return 2

    global VERSION
    VERSION = program_version(args.program)

    driver.connect_accessibility_bus()
    results = [run(name, args.program, args.work) for name in names]
    failed = results.count(False)
    if failed:
        print(f"{failed} of {len(results)} scenario(s) failed")
        return 1
    if results.count(None) == len(results):
        return ALL_SKIPPED
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Exception:  # the buses or the driver itself broke; run_acceptance.sh shows the bus log
        traceback.print_exc()
        sys.exit(3)
