#pragma once

#include "fixed_window.h"
#include "services.h"
#include "smtp_client.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace wendlow {

// Mails the entry on screen to a friend through the user's own SMTP account. The account that
// sent last is remembered, whole, with its recipient and server; closing stores nothing.
class SendMailWindow final : public FixedWindow {
    Q_OBJECT
  public:
    explicit SendMailWindow(Services services);
    void created() override;

    // The five offered hosts; the second and third are the same.
    static const QStringList& hosts();

  private:
    void send();
    // Shows what the account's provider asks for, or the general hint.
    void showHelpFor(const QString& account);
    // A known provider's server goes into the server box as the account is typed.
    void fillServerFor(const QString& account);

    Services services_;
    SmtpClient smtp_;
    QComboBox* host_ = nullptr;
    QLineEdit* account_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLabel* help_ = nullptr;
    QLineEdit* recipient_ = nullptr;
};

} // namespace wendlow
