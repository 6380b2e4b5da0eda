#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

namespace wendlow {

// Turns SIGTERM, SIGHUP and SIGINT (a logout, a closed terminal, Ctrl+C, a system shutting
// down) into `requested` on the user-interface thread, so that the program can keep the entry
// being written before it ends instead of dying on the spot. The handler only writes the
// signal's number into a pipe, which a socket notifier reads. One object at a time; while it
// lives it owns those signals, and it gives back the earlier handlers when it goes.
class TerminationSignals final : public QObject {
    Q_OBJECT
  public:
    TerminationSignals();
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // False when the pipe could not be made; the signals then keep their earlier handling.
    bool isActive() const { return notifier_ != nullptr; }

  signals:
    void requested(int signalNumber);

  private:
    void readPending();

    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
    struct sigaction previous_[3] = {};
};

} // namespace wendlow
