#pragma once

#include <functional>
#include <QByteArray>

namespace tarnwell {

class TConvertStatus;
class TickClock;

// One line of an item's progress on a terminal: rows done of the total, percent, rows per second
// and elapsed time, redrawn in place at most four times a second and wiped when the item ends.
// It writes only to its sink, never to the log.
class TerminalProgressLine {
public:
    using Sink = std::function<void(const QByteArray&)>;

    // width: the terminal's columns; the line is cut to fit so that it never wraps.
    TerminalProgressLine(const TickClock& clock, Sink sink, int width);
    ~TerminalProgressLine();
    TerminalProgressLine(const TerminalProgressLine&) = delete;
    TerminalProgressLine& operator=(const TerminalProgressLine&) = delete;

    void Start(const TConvertStatus& status);
    // Cheap unless a redraw is due.
    void Progress(const TConvertStatus& status);
    void Finish();

    // Milliseconds between two redraws.
    static constexpr double kRedrawMs = 250;

private:
    void Draw(const TConvertStatus& status);
    void Wipe();

    const TickClock* clock_;
    Sink sink_;
    int width_;
    double lastDraw_ = 0;
    bool shown_ = false;
};

} // namespace tarnwell
