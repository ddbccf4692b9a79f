// Colour names of the colour menus.
#include <gtest/gtest.h>

#include "core/comun/utilidades.h"

namespace {

TEST(NombreColor, NombresDeLosMenusDeColor)
{
    const struct { TColor color; const char *nombre; } casos[] = {
        {clBlack, "Black"}, {clMaroon, "Maroon"}, {clGreen, "Green"}, {clOlive, "Olive"},
        {clNavy, "Navy"}, {clPurple, "Purple"}, {clTeal, "Teal"}, {clGray, "Gray"},
        {clSilver, "Silver"}, {clRed, "Red"}, {clLime, "Lime"}, {clYellow, "Yellow"},
        {clBlue, "Blue"}, {clFuchsia, "Fuchsia"}, {clAqua, "Aqua"}, {clWhite, "White"},
        {clWindowText, "Automatic"}, {clWindow, "Automatic"}, {clDefault, "Automatic"},
        {0xFCFCFC, "$00FCFCFC"},       // the near-white of the panels has no name
        {0x123456, "$00123456"},
        {clBtnFace, "BtnFace"},
        {clSkyBlue, "SkyBlue"}};
    for (const auto &c : casos)
        EXPECT_EQ(NombreColor(c.color), QString::fromLatin1(c.nombre)) << std::hex << c.color;
}

TEST(NombreColor, ColorQtDeValoresAzulVerdeRojo)
{
    EXPECT_EQ(ColorQt(clRed), QColor(255, 0, 0));
    EXPECT_EQ(ColorQt(clNavy), QColor(0, 0, 128));
    EXPECT_EQ(ColorQt(0xFCFCFC), QColor(0xFC, 0xFC, 0xFC));
    EXPECT_EQ(ColorQt(0x123456), QColor(0x56, 0x34, 0x12));
    EXPECT_FALSE(ColorQt(clDefault).isValid());
    EXPECT_TRUE(ColorQt(clWindowText).isValid());
}

} // namespace
