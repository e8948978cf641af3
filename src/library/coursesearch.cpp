#include "coursesearch.h"

namespace CourseSearch {

bool Matches(const QString &query, const QString &name, const QString &desc)
{
    return query.isEmpty() || name.contains(query) || desc.contains(query);
}

Shown Match(const CourseDesc::Description &course, const QString &query)
{
    Shown shown;
    shown.contents.resize(course.contents.size());
    shown.segments.resize(course.segments.size());
    for (int i = 0; i < course.contents.size(); ++i) {
        const CourseDesc::Content &c = course.contents[i];
        const bool match = Matches(query, c.searchName, c.searchDesc);
        shown.contents[i] = match;
        if (match) {
            ++shown.contentCount;
            if (c.segment >= 0 && c.segment < shown.segments.size())
                shown.segments[c.segment] = true;
        }
    }
    for (int s = 0; s < course.segments.size(); ++s)
        if (!shown.segments[s])
            shown.segments[s] = Matches(query, course.segments[s].name, course.segments[s].desc);
    return shown;
}

} // namespace CourseSearch
