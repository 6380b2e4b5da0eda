#!/usr/bin/python3
"""A tiny IBus input method for the input-method scenario, registered with the IBus daemon at
$IBUS_ADDRESS and made the global engine.

Letters typed are held as preedit text (shown under the cursor, not yet in the box); a space
commits the Chinese word for them, as a pinyin input method does ("nihao" -> "你好"), and
Return commits the letters as they are. It prints "READY" once it is the global engine, then
serves until killed.
"""
import sys

import gi

gi.require_version("IBus", "1.0")
from gi.repository import GLib, GObject, IBus  # noqa: E402

ENGINE = "wendlow-test"
WORDS = {
    "nihao": "你好",
    "jintian": "今天",
    "xiaxue": "下雪",
    "le": "了",
    "wo": "我",
    "duixueren": "堆雪人",
}


class TestEngine(IBus.Engine):
    __gtype_name__ = "WendlowTestEngine"

    def __init__(self, **kwargs):
        super().__init__(**kwargs)
        self.letters = ""

    def _show_preedit(self):
        text = IBus.Text.new_from_string(self.letters)
        self.update_preedit_text(text, len(self.letters), bool(self.letters))

    def _commit(self, text):
        self.letters = ""
        self._show_preedit()
        self.commit_text(IBus.Text.new_from_string(text))

    def do_process_key_event(self, keyval, keycode, state):
        if state & (IBus.ModifierType.RELEASE_MASK | IBus.ModifierType.CONTROL_MASK |
                    IBus.ModifierType.MOD1_MASK):
            return False
        if IBus.keyval_from_name("a") <= keyval <= IBus.keyval_from_name("z"):
            self.letters += chr(keyval)
            self._show_preedit()
            return True
        if not self.letters:
            return False
        if keyval == IBus.KEY_space:
            self._commit(WORDS.get(self.letters, self.letters))
            return True
        if keyval == IBus.KEY_Return:
            self._commit(self.letters)
            return True
        if keyval == IBus.KEY_BackSpace:
            self.letters = self.letters[:-1]
            self._show_preedit()
            return True
        return False

    def do_focus_out(self):
        self.letters = ""
        self._show_preedit()


def main():
    IBus.init()
    bus = IBus.Bus()
    if not bus.is_connected():
        print("no IBus daemon at $IBUS_ADDRESS", flush=True)
        return 1
    factory = IBus.Factory.new(bus.get_connection())
    factory.add_engine(ENGINE, GObject.type_from_name("WendlowTestEngine"))
    component = IBus.Component.new("org.wendlow.TestInput", "test input method", "1.0",
                                   "GPL", "Wendlow", "", "", "wendlow")
    component.add_engine(IBus.EngineDesc.new(ENGINE, "Wendlow test", "test input method",
                                             "zh_CN", "GPL", "Wendlow", "", "us"))
    bus.register_component(component)
    loop = GLib.MainLoop()

    # Asked without waiting: the daemon makes the engine by calling back into this process.
    def engine_set(source, result):
        try:
            made = source.set_global_engine_async_finish(result)
        except GLib.Error:
            made = False
        print("READY" if made else "the engine could not be made the global one", flush=True)
        if not made:
            loop.quit()

    bus.set_global_engine_async(ENGINE, -1, None, engine_set)
    loop.run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
