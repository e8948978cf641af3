/*
 * Judges a "required-newest" reply against the running build: for build 33, "30-35" gives
 * Available, "34-35" Required and "30-33" None.
 */
#include "updatereply.h"

#include <QList>

namespace UpdateReply {

Outcome Judge(const QByteArray &body, int build)
{
    const QList<QByteArray> pieces = body.split('-');
    if (pieces.size() != 2)
        return Outcome::None;
    const int required = pieces[0].trimmed().toInt();
    const int newest = pieces[1].trimmed().toInt();
    if (newest <= build)
        return Outcome::None;
    return required > build ? Outcome::Required : Outcome::Available;
}

} // namespace UpdateReply
