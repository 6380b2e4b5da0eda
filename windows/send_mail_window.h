#pragma once

#include "fixed_window.h"
#include "services.h"
#include "smtp_client.h"

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace wendlow {

// Mails the entry on screen, entries chosen in the past-entries list, or the whole holiday as
// the book's PDF, to a friend through the user's own SMTP account; a line under the buttons
// says which. The account that
// sent last is remembered, whole, with its recipient and server; closing stores nothing.
//
// The mail goes out on a thread of its own: every window stays responsive while the server is
// slow, the window shows what the mail is doing, "我要退出！" becomes "取消发送" (which stops the
// attempt within a second), and closing the window or the program does not wait for the server.
class SendMailWindow final : public FixedWindow {
    Q_OBJECT
  public:
    explicit SendMailWindow(Services services);
    ~SendMailWindow() override;
    SendMailWindow(const SendMailWindow&) = delete;
    SendMailWindow& operator=(const SendMailWindow&) = delete;
    void created() override;

    // What the next press of "好了，发送吧！" sends; the entry on screen until told otherwise.
    void chooseWhatToSend(MailChoice choice);

    // True from a press of "好了，发送吧！" until its outcome has been told.
    bool isSending() const { return sending_; }

    // The five offered hosts; the second and third are the same.
    static const QStringList& hosts();

  protected:
    void willBeDestroyed() override;

  private:
    // One mail to send, everything read from the window before it goes.
    struct MailJob {
        Text host;
        int port = 0;
        Text account;
        Text password;
        Text recipient;
        Text server;
        Text subject;
        Text body;
        Text from;
        std::vector<MailAttachment> attachments;
    };
    // The subject, text and files of the chosen mail, read from the book now; nothing when it
    // cannot be sent, the pupil told why.
    struct MailContent {
        Text subject;
        Text body;
        std::vector<MailAttachment> attachments;
    };
    std::optional<MailContent> chosenContent();
    // The line under the buttons while no mail is on its way.
    QString choiceText() const;
    struct MailOutcome {
        SmtpConnectResult connected = SmtpConnectResult::Failed;
        Text sendError;
        bool cancelled = false;
    };

    void send();
    void startSending(MailJob job);
    void finishSending(const MailJob& job, const MailOutcome& outcome);
    void quitPressed();
    // Cancels a mail on its way and waits for its thread (within about a second).
    void stopSending();
    // Shows what the account's provider asks for, or the general hint.
    void showHelpFor(const QString& account);
    // A known provider's server goes into the server box as the account is typed.
    void fillServerFor(const QString& account);

    Services services_;
    MailChoice choice_;
    SmtpClient smtp_;
    QComboBox* host_ = nullptr;
    QLineEdit* account_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLabel* help_ = nullptr;
    QLineEdit* recipient_ = nullptr;
    QPushButton* sendButton_ = nullptr;
    QPushButton* quitButton_ = nullptr;
    QLabel* progress_ = nullptr;
    std::atomic<bool> cancel_ = false;
    bool sending_ = false;
    bool closing_ = false;
    std::thread worker_; // joined by the destructor at the latest
};

} // namespace wendlow
