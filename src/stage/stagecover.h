#pragma once

#include <QString>
#include <optional>

// What may cover the stage (the main area): one rule for everything that would hide the view
// shown. While an exam runs (timed or untimed), nothing hides its view:
//   - an error pair or a notice (an update notice among them) waits, and once the exam ends
//     the one that matters most is shown: a notice that this build may no longer be used
//     first, then an error pair, then any other notice; of equals, the latest;
//   - a picture (the course image arriving) is only remembered: it is shown beside the exam,
//     as the image behind later views, never raised over it;
//   - the logo, a text or another content is refused (the caller says why).
// With no exam running, everything is shown at once. Pure: no widgets. Interface thread.
class StageCover
{
public:
    enum class Kind
    {
        Error,     // an error pair (code, detail, text) on the overlay
        Notice,    // a notice on the overlay (the update check's "App UpNew.")
        Blocking,  // a notice that leaves no way on ("App UpReq."): hides the side bar too
        Picture,   // the course image
        View,      // the logo, a text, an exam or a media item in place of what is shown
    };
    struct Cover
    {
        Kind kind = Kind::Error;
        int code = 0;
        int detail = 0;
        QString text;
    };
    enum class Verdict
    {
        Show,      // show it now
        Wait,      // kept; Release hands it out once the exam has ended
        Remember,  // take its value, show nothing now
        Refuse,    // not now, and not later
    };

    // The rule alone.
    static Verdict Judge(Kind kind, bool examRunning);
    // Of two covers that waited, whether `a` is shown rather than `b` (`a` came later).
    static bool Outranks(Kind a, Kind b);

    // Judges `cover`; a cover that is to wait is kept when it outranks the one waiting.
    Verdict Offer(const Cover &cover, bool examRunning);
    // The exam has ended: the cover that waited, taken out (none when nothing waits).
    std::optional<Cover> Release();
    bool Waiting() const { return waiting.has_value(); }

private:
    std::optional<Cover> waiting;
};
