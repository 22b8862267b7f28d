// A number "above 0" in the balance file is one a float can hold: a subnormal double passes
// "> 0" yet is 0 once stored as a float speed, and stalls what it drives without a word.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "content/GameBalance.h"

namespace fy {
namespace {

std::string Shipped() {
  std::ifstream in(DefaultBalancePath(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(BalanceTinyNumber, ASpeedTooSmallForAFloatIsRefusedAndTheSmallestNormalOneRead) {
  const std::string text = Shipped();
  const std::string field = "\"crusherSpeed\": ";
  const size_t at = text.find(field);
  ASSERT_NE(at, std::string::npos);
  const size_t end = text.find_first_of(",\n}", at + field.size());
  const auto with = [&](const std::string& number) {
    return text.substr(0, at + field.size()) + number + text.substr(end);
  };
  GameBalance b;
  const std::string error = ParseBalance(with("1e-320"), "b.json", b);
  EXPECT_NE(error.find("crusherSpeed: expected a number above 0"), std::string::npos) << error;
  EXPECT_NE(ParseBalance(with("1e-39"), "b.json", b), "");
  EXPECT_EQ(ParseBalance(with("1.2e-38"), "b.json", b), "");
}

}  // namespace
}  // namespace fy
