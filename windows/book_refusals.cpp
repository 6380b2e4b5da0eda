#include "book_refusals.h"

#include "book_names.h"

namespace wendlow {

Text bookRefusalMessage(BookShelf::Outcome outcome) {
    using Outcome = BookShelf::Outcome;
    switch (outcome) {
    case Outcome::NameTooLong:
        return nameTooLongMessage();
    case Outcome::Invisible:
        return invisibleCharactersMessage();
    case Outcome::UnsafeName:
        return unsafeBookNameMessage();
    case Outcome::NameInUse:
        return gbk("已经有一本叫这个名字的日记本了，请换一个名字吧！");
    case Outcome::FolderInUse:
        return gbk("已经有一个叫这个名字的日记本文件夹了，请换一个名字吧！");
    case Outcome::SharedName:
        return gbk("还有别的日记本和这本用着同一个名字，这本日记本不能改名。");
    case Outcome::Done:
    case Outcome::FolderFailed:
    case Outcome::OpenFailed:
    case Outcome::WriteFailed:
    case Outcome::LastBook:
    case Outcome::TrashFailed:
        break;
    }
    return {};
}

} // namespace wendlow
