#include <gtest/gtest.h>

#include <QtGlobal>
#ifdef VY_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

int main(int argc, char** argv)
{
    // Discovery runs this binary without the tests' environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef VY_TEST_FONTS_CONF
    // These tests compare drawn text: which fonts a glyph comes from must not
    // depend on what else the machine has installed. VY_TEST_MACHINE_FONTS=1
    // keeps the machine's fonts (or FONTCONFIG_FILE's), for the tests that
    // hold with any fonts.
    if (qEnvironmentVariableIsEmpty("VY_TEST_MACHINE_FONTS"))
        qputenv("FONTCONFIG_FILE", VY_TEST_FONTS_CONF);
#endif
    testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
