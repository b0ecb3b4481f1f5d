#include <QCoreApplication>

#include <gtest/gtest.h>

// The simulator's tests need an event loop for the line's readyRead. Weak, so that a main
// the shared test support may bring takes precedence.
__attribute__((weak)) int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
