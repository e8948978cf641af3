/*
 * Gives read access to the text of a content's item.
 */
#pragma once

#include "wcontent.h"

// A text content.
class WText : public WContent
{
    Q_OBJECT

public:
    using WContent::WContent;
    QString text() const { return item.text; }
};
