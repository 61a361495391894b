#include "loan_spelling.h"

#include <gtest/gtest.h>

namespace zarvik::loans {
namespace {

TEST(LoanSpelling, Placeholder) { EXPECT_FALSE(bangla_spellings("station", "S T EY SH AH N").empty()); }

}  // namespace
}  // namespace zarvik::loans
