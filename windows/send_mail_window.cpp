#include "send_mail_window.h"

#include "book_printing.h"
#include "mail_accounts.h"
#include "mail_compose.h"
#include "mail_providers.h"
#include "smtp_address.h"
#include "wait_cursor.h"
#include "widgets.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace wendlow {

namespace {

constexpr int kReplyTimeoutMs = 2000;

// The help line under the password box: two lines of its small face. The window is taller
// than the original 245 pixels by the room it takes, and every control below it that much lower.
constexpr int kHelpHeight = 28;
constexpr int kShift = 20;
// The progress line under the buttons.
constexpr int kProgressHeight = 22;

const char* const kGeneralHelp =
    "SMTP地址也可以写成“服务器:端口”；密码框里一般填邮箱设置里生成的授权码。";

// What a failed connect tells the pupil.
Text connectFailureMessage(SmtpConnectResult result) {
    switch (result) {
    case SmtpConnectResult::LoginRefused:
        return gbk("邮箱不让登录！请检查登陆账号，密码框里要填邮箱设置里生成的授权码，"
                   "不是平时登录邮箱的密码。");
    case SmtpConnectResult::Unreachable:
        return gbk("连不上邮箱服务器！请检查电脑是否连上了网络，以及SMTP地址是否写对。");
    case SmtpConnectResult::UntrustedCertificate:
        return gbk("邮箱服务器的安全证书不可信，为了保护你的密码，没有登录。"
                   "请检查SMTP地址是否写对。");
    case SmtpConnectResult::TimedOut:
        return gbk("邮箱服务器太久没有回答，请过一会儿再试。");
    case SmtpConnectResult::Connected:
    case SmtpConnectResult::Cancelled: // said by the window itself
    case SmtpConnectResult::NoEncryption:
    case SmtpConnectResult::Failed:
        break;
    }
    return gbk("请确认我的邮箱信息填写正确！或者请使用QQ邮箱发送");
}

} // namespace

const QStringList& SendMailWindow::hosts() {
    static const QStringList list = {QStringLiteral("smtp.qq.com"), QStringLiteral("smtp.163.com"),
                                     QStringLiteral("smtp.163.com"), QStringLiteral("smtp.126.com"),
                                     QStringLiteral("smtp.sina.com")};
    return list;
}

SendMailWindow::SendMailWindow(Services services)
    : FixedWindow(QStringLiteral("窗口_发送好友"), QStringLiteral("发给送好友"),
                  QSize(286, 245 + kShift + kProgressHeight)),
      services_(std::move(services)) {
    if (!services_.network.caFile.isEmpty()) {
        smtp_.setCaFile(services_.network.caFile);
    }
    auto* mine = place(new QGroupBox(QStringLiteral("我的邮箱信息"), this),
                       QStringLiteral("分组框1"), 8, 8, 264, 104 + kShift);
    QLabel* hostLabel =
        label(mine, QStringLiteral("标签1"), QStringLiteral("SMTP地址:"), 8, 16, 56, 24);
    // The Latin letters are wide in this face; a smaller one keeps the label whole in 56 pixels.
    QFont narrow = hostLabel->font();
    narrow.setPixelSize(11);
    hostLabel->setFont(narrow);
    host_ = place(new QComboBox(mine), QStringLiteral("组合框1"), 64, 19, 184, 20);
    host_->setAccessibleName(QStringLiteral("SMTP地址"));
    host_->setEditable(true);
    host_->setInsertPolicy(QComboBox::NoInsert);
    keepTypedText(host_);
    host_->addItems(hosts());
    label(mine, QStringLiteral("标签2"), QStringLiteral("登陆账号:"), 8, 40, 56, 24);
    account_ = place(new QLineEdit(mine), QStringLiteral("编辑框2"), 64, 42, 184, 20);
    account_->setAccessibleName(QStringLiteral("登陆账号"));
    label(mine, QStringLiteral("标签3"), QStringLiteral("登陆密码:"), 8, 64, 56, 24);
    password_ = place(new QLineEdit(mine), QStringLiteral("编辑框3"), 64, 64, 184, 20);
    password_->setAccessibleName(QStringLiteral("登陆密码"));
    password_->setEchoMode(QLineEdit::Password);
    password_->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    help_ = label(mine, QStringLiteral("标签5"), QString(), 8, 88, 240, kHelpHeight);
    help_->setTextFormat(Qt::PlainText);
    help_->setWordWrap(true);
    help_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    help_->setFont(narrow);
    showHelpFor(QString());

    auto* theirs = place(new QGroupBox(QStringLiteral("他的邮箱信息"), this),
                         QStringLiteral("分组框2"), 8, 114 + kShift, 264, 56);
    label(theirs, QStringLiteral("标签4"), QStringLiteral("邮箱"), 8, 24, 24, 16);
    recipient_ = place(new QLineEdit(theirs), QStringLiteral("编辑框4"), 37, 24, 211, 20);
    recipient_->setAccessibleName(QStringLiteral("他的邮箱"));

    sendButton_ = place(new QPushButton(QStringLiteral("好了，发送吧！"), this),
                        QStringLiteral("按钮1"), 48, 176 + kShift, 96, 32);
    quitButton_ = place(new QPushButton(QStringLiteral("我要退出！"), this),
                        QStringLiteral("按钮2"), 160, 176 + kShift, 80, 32);
    connect(sendButton_, &QPushButton::clicked, this, &SendMailWindow::send);
    connect(quitButton_, &QPushButton::clicked, this, &SendMailWindow::quitPressed);
    // What will be sent, and what the mail is doing while it goes out; the window stays usable.
    progress_ = label(this, QStringLiteral("标签6"), choiceText(), 8, 212 + kShift, 264, 20);
    progress_->setAlignment(Qt::AlignCenter);
    smtp_.setCancel(&cancel_);
    connect(account_, &QLineEdit::textChanged, this, &SendMailWindow::showHelpFor);
    connect(account_, &QLineEdit::textEdited, this, &SendMailWindow::fillServerFor);
}

void SendMailWindow::created() {
    host_->setCurrentIndex(0);
    const std::optional<MailAccount> stored = MailAccounts(services_.data).loadMailAccount();
    if (!stored) {
        services_.boxes.show(gbk("记住邮箱账号的文件打不开，这次的账号不会被记住。"),
                             MessageBoxes::Ok);
        return;
    }
    account_->setText(toUnicode(stored->account));
    password_->setText(toUnicode(stored->password));
    recipient_->setText(toUnicode(stored->recipient));
    // The server that sent last; an account stored by an earlier version came without one.
    if (!stored->server.isEmpty()) {
        host_->setEditText(toUnicode(stored->server));
    } else {
        fillServerFor(account_->text());
    }
}

void SendMailWindow::chooseWhatToSend(MailChoice choice) {
    choice_ = std::move(choice);
    if (!sending_) {
        progress_->setText(choiceText());
    }
}

QString SendMailWindow::choiceText() const {
    switch (choice_.kind) {
    case MailChoice::Kind::EditorEntry:
        break;
    case MailChoice::Kind::Entries:
        return QStringLiteral("要发送：往事列表里选中的%1篇日记").arg(choice_.keys.size());
    case MailChoice::Kind::Holiday:
        return QStringLiteral("要发送：整个假期的日记（PDF附件）");
    }
    return QStringLiteral("要发送：正在写的这篇日记");
}

std::optional<SendMailWindow::MailContent> SendMailWindow::chosenContent() {
    const Text& owner = services_.state.ownerName();
    MessageBoxes& boxes = services_.boxes;
    if (choice_.kind == MailChoice::Kind::EditorEntry) {
        // The editor's entry as it is now; the mail goes out while the pupil may write on.
        const DiaryEntry entry = services_.host.editorEntry().value_or(DiaryEntry{});
        return MailContent{mailSubject(owner, entry), mailBody(entry), {}};
    }
    // Chosen in a book that is no longer the current one: its entries are not to be read now.
    if (choice_.book != services_.book.name()) {
        boxes.show(gbk("选中的日记不在现在打开的日记本里了，请在往事列表里重新选择。"),
                   MessageBoxes::Ok);
        return std::nullopt;
    }
    const Text unreadable = gbk("这本日记本打不开，日记没有读出来。");
    if (choice_.kind == MailChoice::Kind::Entries) {
        std::vector<DiaryEntry> entries;
        entries.reserve(choice_.keys.size());
        for (const RecordKey& key : choice_.keys) {
            KeyedEntry read = services_.book.readEntry(key);
            if (read.outcome == EntryOutcome::Gone) {
                boxes.show(gbk("有一篇选中的日记已经不在日记本里了，请在往事列表里重新选择。"),
                           MessageBoxes::Ok);
                return std::nullopt;
            }
            if (read.outcome != EntryOutcome::Done) {
                boxes.show(unreadable, MessageBoxes::Ok);
                return std::nullopt;
            }
            entries.push_back(std::move(read.entry));
        }
        if (entries.empty()) {
            boxes.show(gbk("往事列表里还没有选中日记呢！"), MessageBoxes::Ok);
            return std::nullopt;
        }
        return MailContent{mailSubject(owner, entries), mailBody(entries), {}};
    }
    const std::optional<std::vector<DiaryEntry>> entries = services_.book.readAllEntries();
    if (!entries) {
        boxes.show(unreadable, MessageBoxes::Ok);
        return std::nullopt;
    }
    if (entries->empty()) {
        boxes.show(gbk("这本日记本里还没有日记，没有可以发送的假期。"), MessageBoxes::Ok);
        return std::nullopt;
    }
    QByteArray pdf;
    {
        const WaitCursor wait;
        pdf = currentBookPdf(services_, *entries);
    }
    if (pdf.isEmpty()) {
        boxes.show(gbk("假期的PDF文件做不出来，邮件没有发出。"), MessageBoxes::Ok);
        return std::nullopt;
    }
    const Text& book = services_.state.bookName();
    return MailContent{holidaySubject(owner, book),
                       holidayBody(owner, book, int(entries->size())),
                       {MailAttachment{holidayFileName(book), "application/pdf", std::move(pdf)}}};
}

void SendMailWindow::showHelpFor(const QString& account) {
    const MailProvider* provider = providerOfAccount(fromUnicode(account));
    help_->setText(provider ? toUnicode(provider->help) : QString::fromUtf8(kGeneralHelp));
}

void SendMailWindow::fillServerFor(const QString& account) {
    const MailProvider* provider = providerOfAccount(fromUnicode(account));
    if (provider && !provider->server.isEmpty()) {
        host_->setEditText(toUnicode(provider->server));
    }
}

void SendMailWindow::send() {
    const Text server = fromUnicode(host_->currentText());
    const Text account = fromUnicode(account_->text());
    const Text password = fromUnicode(password_->text());
    const Text recipient = fromUnicode(recipient_->text());
    MessageBoxes& boxes = services_.boxes;
    if (server.isEmpty() || account.isEmpty() || password.isEmpty() || recipient.isEmpty()) {
        boxes.show(gbk("请确认我的邮箱信息是否填写，以及他的邮箱不为空！"), MessageBoxes::Ok);
        return;
    }
    const MailProvider* provider = providerOfAccount(account);
    if (provider && !provider->passwordLogin) {
        boxes.show(gbk("Outlook和Hotmail邮箱从2024年9月起不能再用密码发信了。"
                       "请换用QQ邮箱或网易邮箱，并在密码框里填它的授权码。"),
                   MessageBoxes::Ok);
        return;
    }
    const std::optional<SmtpAddress> address = parseSmtpAddress(server);
    if (!address) {
        boxes.show(gbk("SMTP地址的写法不对！请写成“服务器”或“服务器:端口”，"
                       "比如smtp.qq.com或smtp.qq.com:465。"),
                   MessageBoxes::Ok);
        return;
    }
    std::optional<MailContent> content = chosenContent();
    if (!content) {
        return;
    }
    MailJob job{address->host,
                address->port,
                account,
                password,
                recipient,
                server,
                std::move(content->subject),
                std::move(content->body),
                senderAddressFor(account, address->host),
                std::move(content->attachments)};
    startSending(std::move(job));
}

void SendMailWindow::startSending(MailJob job) {
    stopSending();
    cancel_ = false;
    sending_ = true;
    sendButton_->setEnabled(false);
    quitButton_->setText(QStringLiteral("取消发送"));
    progress_->setText(QStringLiteral("正在连接邮箱服务器……"));
    progress_->show();
    worker_ = std::thread([this, job = std::move(job)] {
        MailOutcome outcome;
        outcome.connected =
            smtp_.smtpConnect(job.host, job.port, job.account, job.password, kReplyTimeoutMs);
        if (outcome.connected == SmtpConnectResult::Connected) {
            QMetaObject::invokeMethod(
                this, [this] { progress_->setText(QStringLiteral("正在发送邮件……")); },
                Qt::QueuedConnection);
            outcome.sendError = smtp_.smtpSend(job.subject, job.body, job.recipient, Text(), Text(),
                                               job.from, job.from, job.attachments);
        }
        outcome.cancelled = cancel_.load();
        // Handed to the window's own thread; dropped with the window if it is gone by then.
        QMetaObject::invokeMethod(
            this, [this, job, outcome] { finishSending(job, outcome); }, Qt::QueuedConnection);
    });
}

void SendMailWindow::finishSending(const MailJob& job, const MailOutcome& outcome) {
    if (worker_.joinable()) {
        worker_.join();
    }
    if (closing_) {
        // The window was closed on the mail's way: nothing more to tell.
        return;
    }
    sending_ = false;
    sendButton_->setEnabled(true);
    quitButton_->setText(QStringLiteral("我要退出！"));
    progress_->setText(choiceText());
    MessageBoxes& boxes = services_.boxes;
    if (outcome.cancelled) {
        boxes.show(gbk("已经取消了，邮件没有发出。"), MessageBoxes::Ok);
        return;
    }
    if (outcome.connected != SmtpConnectResult::Connected) {
        boxes.show(connectFailureMessage(outcome.connected), MessageBoxes::Ok);
        return;
    }
    services_.state.senderAddress = job.from;
    if (!outcome.sendError.isEmpty()) {
        boxes.show(gbk("不知道为什么，邮件无法发出！请检查对方邮箱是否正确以及是否存在！"),
                   MessageBoxes::Ok);
        return;
    }
    // Only an account that has just sent is worth remembering; it takes the place of the last.
    MailAccounts(services_.data)
        .storeMailAccount({job.account, job.password, job.recipient, job.server});
    boxes.show(gbk("太好了，发送给") + job.recipient + gbk("的邮件成功发送！"), MessageBoxes::Ok);
}

void SendMailWindow::quitPressed() {
    if (sending_) {
        // Stops the attempt within a second; its end says it was cancelled.
        cancel_ = true;
        progress_->setText(QStringLiteral("正在取消……"));
        return;
    }
    destroyWindow(this);
}

void SendMailWindow::stopSending() {
    if (worker_.joinable()) {
        cancel_ = true;
        worker_.join();
    }
}

void SendMailWindow::willBeDestroyed() {
    // Closing (or the program ending) does not wait for the server.
    closing_ = true;
    stopSending();
}

SendMailWindow::~SendMailWindow() {
    stopSending();
}

} // namespace wendlow
