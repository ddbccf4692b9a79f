#include "core/comun/utilidades.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

struct NombreDeColor
{
    TColor color;
    const char *nombre;
};

constexpr NombreDeColor nombres[] = {
    {clBlack, "Black"}, {clMaroon, "Maroon"}, {clGreen, "Green"}, {clOlive, "Olive"},
    {clNavy, "Navy"}, {clPurple, "Purple"}, {clTeal, "Teal"}, {clGray, "Gray"},
    {clSilver, "Silver"}, {clRed, "Red"}, {clLime, "Lime"}, {clYellow, "Yellow"},
    {clBlue, "Blue"}, {clFuchsia, "Fuchsia"}, {clAqua, "Aqua"}, {clWhite, "White"},
    {clMoneyGreen, "MoneyGreen"}, {clSkyBlue, "SkyBlue"}, {clCream, "Cream"}, {clMedGray, "MedGray"},
    {clNone, "None"},
    {0xFF000000, "ScrollBar"}, {0xFF000001, "Background"}, {0xFF000002, "ActiveCaption"},
    {0xFF000003, "InactiveCaption"}, {0xFF000004, "Menu"}, {0xFF000006, "WindowFrame"},
    {0xFF000007, "MenuText"}, {0xFF000009, "CaptionText"}, {0xFF00000A, "ActiveBorder"},
    {0xFF00000B, "InactiveBorder"}, {0xFF00000C, "AppWorkSpace"}, {0xFF00000D, "Highlight"},
    {0xFF00000E, "HighlightText"}, {clBtnFace, "BtnFace"}, {0xFF000010, "BtnShadow"},
    {0xFF000011, "GrayText"}, {0xFF000012, "BtnText"}, {0xFF000013, "InactiveCaptionText"},
    {0xFF000014, "BtnHighlight"}, {0xFF000015, "3DDkShadow"}, {0xFF000016, "3DLight"},
    {0xFF000017, "InfoText"}, {0xFF000018, "InfoBk"}, {0xFF00001A, "HotLight"},
    {0xFF00001B, "GradientActiveCaption"}, {0xFF00001C, "GradientInactiveCaption"},
    {0xFF00001D, "MenuHighlight"}, {0xFF00001E, "MenuBar"}};

} // namespace

QString NombreColor(TColor color)
{
    if (color == clDefault || color == clWindow || color == clWindowText)
        return QStringLiteral("Automatic");
    for (const NombreDeColor &n : nombres) {
        if (n.color == color)
            return QString::fromLatin1(n.nombre);
    }
    return u'$' + QStringLiteral("%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

QColor ColorQt(TColor color)
{
    if (color == clDefault || color == clNone)
        return {};
    if ((color & 0xFF000000u) == 0xFF000000u) {
        const QPalette paleta = QGuiApplication::palette();
        switch (color & 0xFFu) {
        case 5: return paleta.color(QPalette::Base);
        case 8: return paleta.color(QPalette::Text);
        case 13: return paleta.color(QPalette::Highlight);
        case 14: return paleta.color(QPalette::HighlightedText);
        case 15: return paleta.color(QPalette::Button);
        case 17: return paleta.color(QPalette::PlaceholderText);
        case 18: return paleta.color(QPalette::ButtonText);
        case 23: return paleta.color(QPalette::ToolTipText);
        case 24: return paleta.color(QPalette::ToolTipBase);
        default: return paleta.color(QPalette::Window);
        }
    }
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}
