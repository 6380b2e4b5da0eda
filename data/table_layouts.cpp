#include "table_layouts.h"

namespace wendlow {

namespace {

// A book's file holds the entry's fields as the entry schema lists them.
std::vector<FieldSpec> entryFields() {
    std::vector<FieldSpec> fields;
    for (const EntryFieldSpec& row : entrySchema()) {
        fields.push_back({gbk(row.storedName), row.kind, row.width});
    }
    return fields;
}

} // namespace

// Every field carries a width of 20, as the files always had; only text fields use it.
const TableLayout& entryTable() {
    static const TableLayout layout{
        Text("Diary"),
        gbk("山前溪水长流846ZouLuo"),
        entryFields(),
        kEntrySchemaVersion,
    };
    return layout;
}

const TableLayout& registryTable() {
    static const TableLayout layout{
        Text("Date"),
        gbk("晴空LanQiao580"),
        {
            {gbk("日记本名称"), FieldKind::FixedText, 20},
            {gbk("可爱小主人"), FieldKind::FixedText, 20},
            {gbk("留点信息"), FieldKind::Memo, 20},
            {gbk("天数"), FieldKind::Integer, 20},
            {gbk("开锁密码"), FieldKind::FixedText, 20},
            // Version 2: what the pupil means to write a day.
            {gbk("字数目标"), FieldKind::Integer, 20},
            // Version 3: the holiday's first day, "2027-01-20"; empty when the book names none.
            {gbk("假期开始"), FieldKind::FixedText, 20},
        },
        3,
    };
    return layout;
}

const TableLayout& mailAccountTable() {
    static const TableLayout layout{
        Text("em"),
        gbk("晴空又LanQiao580"),
        {
            {gbk("用户名"), FieldKind::FixedText, 20},
            {gbk("密码"), FieldKind::FixedText, 20},
            // Version 2: the texts whole (an address is often longer than 20 bytes), and what
            // else a successful send leaves to fill in next time.
            {gbk("完整用户名"), FieldKind::Memo, 20},
            {gbk("完整密码"), FieldKind::Memo, 20},
            {gbk("收件人"), FieldKind::Memo, 20},
            {gbk("服务器"), FieldKind::Memo, 20},
        },
        2,
    };
    return layout;
}

} // namespace wendlow
