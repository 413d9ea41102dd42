#include "speech/WhisperVersion.h"

#include <gtest/gtest.h>

// Proves that libwhisper and ggml are linked and callable.
TEST(WhisperLink, ReportsItsCpuBackend)
{
    const QString info = scrivo::whisperSystemInfo();
    EXPECT_TRUE(info.contains(QStringLiteral("CPU"))) << info.toStdString();
}
