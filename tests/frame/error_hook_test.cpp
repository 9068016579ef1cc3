// How an unhandled error is described in the log: class names without namespaces, the sender's
// name, errors that are no std::exception, and the silent abort.

#include "frame/error_hook.h"

#include <gtest/gtest.h>

#include <QObject>
#include <stdexcept>

#include "components/big5.h"
#include "components/navigator_core.h"

using namespace zuli::frame;

namespace {

struct NotAnException {};

// Taking the argument by value with its own type keeps the class name: make_exception_ptr stores
// exactly that static type, not a base class.
ErrorDescription describe(auto thrown) { return DescribeError(std::make_exception_ptr(thrown)); }

}  // namespace

TEST(ErrorHook, DescribesErrors) {
    const ErrorDescription runtime = describe(std::runtime_error("壞了"));
    EXPECT_EQ(runtime.exceptionClass, "runtime_error");
    EXPECT_EQ(runtime.message, "壞了");
    EXPECT_FALSE(runtime.silent);

    EXPECT_EQ(describe(zuli::big5::Big5Error("bad", 0, "")).exceptionClass, "Big5Error");

    const ErrorDescription other = describe(NotAnException{});
    // The class name is found even without std::exception as a base. The message stays empty
    // because there is no what() to ask.
    EXPECT_EQ(other.exceptionClass, "NotAnException");
    EXPECT_EQ(other.message, "");

    EXPECT_TRUE(describe(zuli::components::SilentAbort{}).silent);
}

TEST(ErrorHook, ShortClassNames) {
    EXPECT_EQ(ShortClassName("zuli::components::THCodeBox"), "THCodeBox");
    EXPECT_EQ(ShortClassName("QLineEdit"), "QLineEdit");
    // Only the qualifier in front of the class is cut. Cutting at the last "::" of the whole text
    // would leave "string>", so template arguments must keep theirs.
    EXPECT_EQ(ShortClassName("std::vector<std::string>"), "vector<std::string>");
}

TEST(ErrorHook, LineNamesTheSender) {
    QObject sender;
    sender.setObjectName("Edit41");
    const ErrorDescription e = describe(std::invalid_argument("no"));
    EXPECT_EQ(ErrorLineFor(&sender, e),
              "錯誤: 程式執行錯誤 (SenderClassName: \"QObject\", SenderName: \"Edit41\", "
              "ExceptionClassName: \"invalid_argument\", Message: \"no\")");
    // Without a sender the class name stays as an empty pair of quotes, while the SenderName field
    // is left out altogether.
    EXPECT_EQ(ErrorLineFor(nullptr, e),
              "錯誤: 程式執行錯誤 (SenderClassName: \"\", ExceptionClassName: "
              "\"invalid_argument\", Message: \"no\")");
}
