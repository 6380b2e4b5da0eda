#include "version_check_window.h"

#include "announced_version.h"
#include "credits.h"
#include "program_settings.h"
#include "widgets.h"

#include <QGroupBox>
#include <QLineEdit>

namespace wendlow {

VersionCheckWindow::VersionCheckWindow(Services services)
    : FixedWindow(QStringLiteral("窗口_在线升级"), QStringLiteral("在线升级"), QSize(285, 202),
                  Caption::Normal, true),
      services_(std::move(services)) {
    auto* group = place(new QGroupBox(this), QStringLiteral("分组框1"), 8, 8, 264, 152);
    label(group, QStringLiteral("标签1"), QStringLiteral("网络检查"), 8, 16, 56, 24);
    remote_ = place(new QLineEdit(group), QStringLiteral("编辑框1"), 64, 19, 192, 20);
    remote_->setAccessibleName(QStringLiteral("网上的最新版本"));
    remote_->setReadOnly(true);
    label(group, QStringLiteral("标签2"), QStringLiteral("本地检查"), 8, 48, 56, 24);
    local_ = place(new QLineEdit(group), QStringLiteral("编辑框2"), 64, 51, 192, 20);
    local_->setAccessibleName(QStringLiteral("这台电脑上的版本"));
    local_->setReadOnly(true);
    verdict_ = label(group, QStringLiteral("标签3"), QStringLiteral("标签"), 8, 80, 248, 32);
    verdict_->setWordWrap(true);
    auto* page =
        place(new LinkLabel(QStringLiteral("官方网站：") + credits::kMakersPageText, group),
              QStringLiteral("标签4"), 16, 118, 232, 24);
    connect(page, &LinkLabel::pressed, this,
            [this] { services_.launcher.openUrl(credits::kMakersPage); });
}

bool VersionCheckWindow::isNewer(const Text& remote, const Text& local) {
    return textToNumber(remote) - textToNumber(local) > 0.0000001;
}

VersionCheckWindow::~VersionCheckWindow() {
    stopFetch();
}

QString VersionCheckWindow::checkingText() {
    return QStringLiteral("正在连网检查最新的版本，请稍等……");
}

QString VersionCheckWindow::failedText() {
    return QStringLiteral("没能检查最新的版本：连不上Wendlow的网站，或者网站的回答不对。"
                          "请检查网络，过一会儿再试试。");
}

void VersionCheckWindow::created() {
    services_.state.remoteVersion.clear();
    services_.state.localVersion = ProgramSettings(services_.data).version();
    remote_->setText(QStringLiteral("WendlowV"));
    local_->setText(toUnicode("WendlowV" + services_.state.localVersion));
    verdict_->setText(checkingText());
    stopFetch();
    cancel_ = false;
    fetch_ =
        std::thread([this, url = services_.network.versionUrl, caFile = services_.network.caFile] {
            HttpClient client;
            if (!caFile.isEmpty()) {
                client.setCaFile(caFile);
            }
            HttpReply reply = client.httpGet(url, &cancel_);
            // Handed to the window's own thread; dropped with the window if it is gone by then.
            QMetaObject::invokeMethod(
                this, [this, reply = std::move(reply)] { showReply(reply); }, Qt::QueuedConnection);
        });
}

void VersionCheckWindow::showReply(const HttpReply& reply) {
    const std::optional<Text> announced =
        reply.outcome == HttpReply::Outcome::Ok ? announcedVersion(reply.body) : std::nullopt;
    if (!announced) {
        // A failed check must not read as "you are up to date".
        verdict_->setText(failedText());
        return;
    }
    services_.state.remoteVersion = *announced;
    remote_->setText(toUnicode("WendlowV" + *announced));
    verdict_->setText(
        isNewer(*announced, services_.state.localVersion)
            ? QStringLiteral("你当前的版本比最新版本小，请到官网下载最新Wendlow。谢谢你的关注")
            : QStringLiteral("你当前的版本是最新的版本，谢谢你的关注！"));
}

void VersionCheckWindow::willBeDestroyed() {
    stopFetch();
}

void VersionCheckWindow::stopFetch() {
    if (fetch_.joinable()) {
        cancel_ = true;
        fetch_.join();
    }
}

} // namespace wendlow
