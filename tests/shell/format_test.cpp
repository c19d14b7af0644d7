#include "shell/format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <thread>

#include "shell/text_convert.h"
#include "support/comma_locale.h"
#include "support/test_support.h"

namespace gc {
namespace {

TEST(FormatPicture, FollowsThePictureRules) {
  struct Case {
    double value;
    const char* picture;
    const char* expected;
  } cases[] = {
      {3, "00", "03"},
      {12, "00", "12"},
      {3341.48388671875, "####.00", "3341.48"},
      {2893.6, "####.00", "2893.60"},
      {-1.234, "##0.00", "-1.23"},
      {-0.001, "##0.00", "0.00"},
      {0.5, "##0.00", "0.50"},
      {2.345, "##0.00", "2.35"},  // half away from zero on the decimal form
      {2000, "####", "2000"},
      {0, "####", ""},
      {2500.7, "####.0   ", "2500.7   "},
      {-3.25, "##0.0 ", "-3.3 "},
      {1.5, "###0", "2"},
      // Values that round to no digits still fill their '0' placeholders and carry no minus.
      {0, "##0.00", "0.00"},
      {1e-19, "##0.00", "0.00"},
      {-1e-19, "##0.00", "0.00"},
      {0.004, "##0.0", "0.0"},
      {0.005, "##0.00", "0.01"},
      {-0.005, "##0.00", "-0.01"},
      {-0.005, "##0.0", "0.0"},
      {5e-324, "0000.00", "0000.00"},
      {-5e-324, "####.0", ".0"},
      {0.04, "####.0", ".0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatPicture(c.value, c.picture), c.expected) << c.value << " " << c.picture;
}

TEST(FormatGeneral, ShortestTextUpTo15Digits) {
  EXPECT_EQ(FormatGeneral(3000), "3000");
  EXPECT_EQ(FormatGeneral(3341.4830000000002), "3341.483");
  EXPECT_EQ(FormatGeneral(-0.3743), "-0.3743");
  EXPECT_EQ(FormatGeneral(0.1 + 0.2), "0.3");
}

TEST(Format, IsPrintf) {
  EXPECT_EQ(Format("%8.2f|", 3032.456), " 3032.46|");
}

// Under a locale whose decimal point is a comma (as a European desktop sets it, and as the
// window's toolkit takes it from the environment) every form still writes a point, on the thread
// that set the locale and on others.
TEST(Format, WritesAPointInACommaLocale) {
#ifdef _WIN32
  if (!std::setlocale(LC_ALL, "de-DE")) GTEST_SKIP() << "this system has no German locale";
#else
  test::TempDir folder;
  ASSERT_TRUE(test::MakeCommaLocale(folder.path())) << "localedef could not make the locale";
  ::setenv("LOCPATH", folder.path().c_str(), 1);
  ASSERT_NE(std::setlocale(LC_ALL, test::kCommaLocale), nullptr);
#endif
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  const auto all = [] {
    return Format("%.4f %8.3f %g %.2e|", 0.3451, 905.047, 2893.6, 1e-5) + " " +
           FormatGeneral(0.3451) + " " + FormatPicture(2893.6, "####.00") + " " +
           FormatPicture(-1.234, "##0.00");
  };
  const std::string expected = "0.3451  905.047 2893.6 1.00e-05| 0.3451 2893.60 -1.23";
  EXPECT_EQ(all(), expected);
  std::string onAnotherThread;
  std::thread([&] { onAnotherThread = all(); }).join();
  EXPECT_EQ(onAnotherThread, expected);
  // The caller's own locale is as it was.
  EXPECT_STREQ(std::localeconv()->decimal_point, ",");
  std::setlocale(LC_ALL, "C");
#ifndef _WIN32
  ::unsetenv("LOCPATH");
#endif
}

TEST(TextConvert, WholeAndDecimalNumbers) {
  EXPECT_EQ(ToInteger("138"), 138);
  EXPECT_EQ(ToInteger(" -12 "), -12);
  EXPECT_EQ(ToInteger("+7"), 7);
  EXPECT_DOUBLE_EQ(ToDecimal("-45.0"), -45.0);
  EXPECT_DOUBLE_EQ(ToDecimal("1e3"), 1000.0);
  EXPECT_DOUBLE_EQ(ToDecimal(" 2669 "), 2669.0);
}

TEST(TextConvert, BadTextIsAConversionErrorNamingIt) {
  for (const char* bad : {"", "138.0", "12a", "+-3", "abc", "99999999999"}) {
    try {
      ToInteger(bad);
      ADD_FAILURE() << "accepted " << bad;
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), ErrorKind::Conversion);
      EXPECT_NE(std::string(e.what()).find(std::string("'") + bad + "'"), std::string::npos);
    }
  }
  for (const char* bad : {"", "nan", "inf", "-infinity", "1.2.3", "4,5", "e5"})
    EXPECT_EQ(test::KindThrown([&] { ToDecimal(bad); }), ErrorKind::Conversion) << bad;
}

}  // namespace
}  // namespace gc
