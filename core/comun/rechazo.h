#pragma once
// What a window's check refuses: the column whose value is wrong, and the text that says why.

#include <QString>

struct TRechazo
{
    QString campo;       // the column of the field to focus
    QString texto;
};
