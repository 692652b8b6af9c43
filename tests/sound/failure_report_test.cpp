#include <gtest/gtest.h>

#include <string>

#include "platform/sound/pulse_client.h"

namespace {

std::string Line(int error) {
  return std::string("tivarel : \u00c9coute : ") + pa_strerror(error) + "\n";
}

// A line when the server starts failing, fails for another reason, or fails again after it
// worked; none at a retry that fails alike.
TEST(FailureReport, TellsEachChangeOnceInTheServersWords) {
  sound::FailureReport report("\u00c9coute");
  testing::internal::CaptureStderr();
  report.Failed(PA_ERR_CONNECTIONREFUSED);
  report.Failed(PA_ERR_CONNECTIONREFUSED);
  report.Failed(PA_ERR_TIMEOUT);
  report.Failed(PA_ERR_TIMEOUT);
  report.Worked();
  report.Failed(PA_ERR_TIMEOUT);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            Line(PA_ERR_CONNECTIONREFUSED) + Line(PA_ERR_TIMEOUT) + Line(PA_ERR_TIMEOUT));
}

TEST(FailureReport, AFailureWithoutAReasonIsToldAsUnknown) {
  sound::FailureReport report("\u00c9coute");
  testing::internal::CaptureStderr();
  report.Failed(PA_OK);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), Line(PA_ERR_UNKNOWN));
}

}  // namespace
