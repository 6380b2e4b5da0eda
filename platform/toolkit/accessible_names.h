#pragma once

#include <QObject>

namespace wendlow {

// Copies every widget's objectName into its accessibleDescription when its window is shown, so
// that tools driving the program through the accessibility bus can find controls by name.
// Only for tests: a screen reader would read the ids out to a listener.
class AccessibleNames final : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Whether the run was asked to expose the controls' ids: WENDLOW_TEST_IDS=1 in the environment.
bool testIdsRequested();

} // namespace wendlow
