#include "damaged_book.h"

#include <QDir>

namespace wendlow {

namespace {

Text nativePath(const QString& path) {
    return fromUnicode(QDir::toNativeSeparators(path));
}

} // namespace

Text damagedBookMessage(const DiaryStore::FileCheck& check) {
    const Text head = gbk("这本日记本的文件已经损坏：") + nativePath(check.file);
    if (check.keptCopy.isEmpty()) {
        return head + gbk("\r\n程序没有改动它，也不会再往里面写入。");
    }
    return head + gbk("\r\n为了不丢失任何内容，已经把它原样复制了一份：") +
           nativePath(check.keptCopy) +
           gbk("\r\n里面还能读出的日记仍然可以查看，但程序不会再往这个文件里写入。");
}

Text damagedBookRefusal(const DiaryStore::FileCheck& check) {
    return gbk("这本日记本的文件已经损坏，程序不会再往里面写入：") + nativePath(check.file) +
           gbk("\r\n这次什么也没有改动。");
}

} // namespace wendlow
