#include "data/user_core_link.h"

#include <gtest/gtest.h>

#include <memory>

#include "data/core.h"
#include "data/user.h"

namespace zuli::data {
namespace {

TEST(UserCoreLinkTest, CoreFollowsTheRoleOfItsUserManagerOnly) {
    THrCore core("Apply");
    int heard = 0;
    TCoreDataLink control(&core);
    control.OnRoleChange = [&] { ++heard; };
    CoreUserLink link(core);
    EXPECT_EQ(core.Rights(), std::nullopt);

    auto first = std::make_unique<TCustomUSER>();
    link.SetUSERMan(first.get());
    EXPECT_EQ(core.Rights(), 15);  // a fresh role, told at once
    EXPECT_EQ(heard, 2);           // on the role's report, then once more
    first->SetRights(components::kRightQuery | components::kRightAdd);
    EXPECT_EQ(heard, 3);  // a change of the role: its report only
    first->SetRights(components::kRightQuery);
    EXPECT_EQ(core.Rights(), components::kRightQuery);
    EXPECT_EQ(core.OwnDataSet().RightsByte(), components::kRightQuery);

    TCustomUSER second;
    second.SetRights(components::kRightAdd);
    link.SetUSERMan(&second);
    EXPECT_EQ(core.Rights(), components::kRightAdd);
    EXPECT_EQ(heard, 6);  // the query right (1), then the second user manager (1 + 1 again)
    link.SetUSERMan(&second);
    EXPECT_EQ(heard, 6);   // the same user manager again is no change
    first->SetRights(15);  // no longer followed
    EXPECT_EQ(core.Rights(), components::kRightAdd);

    link.SetUSERMan(first.get());
    first.reset();  // the user manager goes first: no checks, nothing left dangling
    EXPECT_EQ(link.USERMan(), nullptr);
    EXPECT_EQ(core.Rights(), std::nullopt);
    link.SetUSERMan(&second);
    EXPECT_EQ(core.Rights(), components::kRightAdd);
    link.SetUSERMan(nullptr);
    EXPECT_EQ(core.Rights(), std::nullopt);
}

}  // namespace
}  // namespace zuli::data
