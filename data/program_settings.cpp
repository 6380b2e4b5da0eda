#include "program_settings.h"

#include "settings.h"
#include "wendlow_version.h"

namespace wendlow {

namespace {

// Both files hold their keys in this one section.
const Text kSection("Infor");

const Text kWelcomeHidden("xuanzhong"); // Inf.ini
const Text kVersion("banben");          // Inf.ini
const Text kLastBook("LastBook");       // Inf.ini
const Text kSquaredPaper("GaoZhi");     // Inf.ini
const Text kReviewFirst("HuiGu");       // Inf.ini
const Text kRememberName("JiLu");       // Date.ini
const Text kOwnerName("Name");          // Date.ini

// Flags are stored as these texts; anything else reads as false.
const Text& flagTrue() {
    static const Text t = gbk("真");
    return t;
}
const Text& flagFalse() {
    static const Text t = gbk("假");
    return t;
}

const Text& flagText(bool value) {
    return value ? flagTrue() : flagFalse();
}

} // namespace

ProgramSettings::ProgramSettings(const DataContext& context)
    : infIni_(context.path(QStringLiteral("DATEINI/Inf.ini"))),
      dateIni_(context.path(QStringLiteral("DATEINI/Date.ini"))) {}

const Text& ProgramSettings::localVersion() {
    static const Text t(WENDLOW_VERSION);
    return t;
}

bool ProgramSettings::welcomeHidden() const {
    return readSetting(infIni_, kSection, kWelcomeHidden) == flagTrue();
}

bool ProgramSettings::setWelcomeHidden(bool hidden) {
    return writeSetting(infIni_, kSection, kWelcomeHidden, flagText(hidden));
}

Text ProgramSettings::version() const {
    return readSetting(infIni_, kSection, kVersion);
}

bool ProgramSettings::writeLocalVersion() {
    return writeSetting(infIni_, kSection, kVersion, localVersion());
}

Text ProgramSettings::lastBook() const {
    return readSetting(infIni_, kSection, kLastBook);
}

bool ProgramSettings::setLastBook(const Text& name) {
    return writeSetting(infIni_, kSection, kLastBook, name);
}

bool ProgramSettings::printsOnSquaredPaper() const {
    return readSetting(infIni_, kSection, kSquaredPaper) == flagTrue();
}

bool ProgramSettings::setPrintsOnSquaredPaper(bool squared) {
    return writeSetting(infIni_, kSection, kSquaredPaper, flagText(squared));
}

bool ProgramSettings::printsReviewFirst() const {
    return readSetting(infIni_, kSection, kReviewFirst) == flagTrue();
}

bool ProgramSettings::setPrintsReviewFirst(bool first) {
    return writeSetting(infIni_, kSection, kReviewFirst, flagText(first));
}

bool ProgramSettings::rememberName() const {
    return readSetting(dateIni_, kSection, kRememberName) == flagTrue();
}

bool ProgramSettings::setRememberName(bool remember) {
    return writeSetting(dateIni_, kSection, kRememberName, flagText(remember));
}

Text ProgramSettings::rememberedOwner() const {
    return readSetting(dateIni_, kSection, kOwnerName);
}

bool ProgramSettings::setRememberedOwner(const Text& owner) {
    return writeSetting(dateIni_, kSection, kOwnerName, owner);
}

} // namespace wendlow
