#include "textclock.h"

#include "core/ident.h"
#include "core/log.h"
#include "progressstore.h"

TextClock::TextClock(QObject *parent) : QObject(parent)
{
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, &TextClock::finish);
}

void TextClock::Opened(const QByteArray &courseLid, const QByteArray &courseCid, const QByteArray &textId,
                       int seconds, bool done)
{
    timer.stop();
    if (done)
        return;
    lid = courseLid;
    cid = courseCid;
    id = textId;
    if (seconds <= 0) {
        finish();
        return;
    }
    // Texts state minutes at most; a day caps what a damaged description may ask.
    timer.start(qMin(seconds, 24 * 3600) * 1000);
}

void TextClock::Closed() { timer.stop(); }

void TextClock::finish()
{
    // The done mark is shown only once it is stored.
    if (!ProgressStore::MarkDone(lid, cid, id)) {
        qCWarning(lcApp).noquote() << "text done not stored" << Ident::ToHex(id);
        return;
    }
    qCInfo(lcApp).noquote() << "text done" << Ident::ToHex(id);
    emit Done(id);
}
