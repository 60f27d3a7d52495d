// Runs the tests inside the program's application object, offscreen.
#include "platform/qt/Aplicacao_Qt.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) // also when the build lists the tests
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Aplicacao_Runvex aplicacao(argc, argv);
    return RUN_ALL_TESTS();
}
