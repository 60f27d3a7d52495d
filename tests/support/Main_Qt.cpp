// Runs the tests inside the program's application object, offscreen.
#include "platform/qt/Aplicacao_Qt.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    Aplicacao_Runvex aplicacao(argc, argv);
    return RUN_ALL_TESTS();
}
