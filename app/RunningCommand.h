// Marks a Read, a Write or a live reading's step as running; when a close
// was asked for meanwhile, the window closes once the command has ended,
// however it ended.
#pragma once

#include "TForm1.h"

class RunningCommand {
public:
    explicit RunningCommand(TForm1& form) : form_(form) { ++form_.runningCommands_; }
    ~RunningCommand() {
        if (--form_.runningCommands_ == 0 && form_.closeRequested_)
            QMetaObject::invokeMethod(&form_, &QWidget::close, Qt::QueuedConnection);
    }
    RunningCommand(const RunningCommand&) = delete;
    RunningCommand& operator=(const RunningCommand&) = delete;

private:
    TForm1& form_;
};
