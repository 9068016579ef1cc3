/*
 * Pins down the fixed tables and choices behind message boxes: the Chinese title of each message
 * kind, the caption and modal result of each button, the display order of a button set, and which
 * button answers Enter or Escape. The functions under test are called directly, without a window.
 */
#include "components/message_captions.h"

#include <gtest/gtest.h>

#include <string>

namespace zuli::components {
namespace {

TEST(MessageCaptions, TitlesByKind) {
    EXPECT_EQ(MessageTitle(MessageType::mtWarning), "警告");
    EXPECT_EQ(MessageTitle(MessageType::mtError), "錯誤");
    EXPECT_EQ(MessageTitle(MessageType::mtInformation), "資訊");
    EXPECT_EQ(MessageTitle(MessageType::mtConfirmation), "確認");
    EXPECT_EQ(MessageTitle(MessageType::mtCustom), "");
}

// Help is the one button here whose result is mrNone; the others each return the result that bears
// their name.
TEST(MessageCaptions, EveryButtonHasItsCaptionAndResult) {
    using B = MessageButton;
    using R = ModalResult;
    struct Case {
        B button;
        const char* caption;
        R result;
    };
    for (const Case& c :
         {Case{B::mbYes, "是", R::mrYes}, Case{B::mbNo, "否", R::mrNo},
          Case{B::mbOK, "確定", R::mrOk}, Case{B::mbCancel, "取消", R::mrCancel},
          Case{B::mbAbort, "放棄", R::mrAbort}, Case{B::mbRetry, "重試", R::mrRetry},
          Case{B::mbIgnore, "忽略", R::mrIgnore}, Case{B::mbAll, "全部", R::mrAll},
          Case{B::mbNoToAll, "全否", R::mrNoToAll}, Case{B::mbYesToAll, "全是", R::mrYesToAll},
          Case{B::mbHelp, "輔助", R::mrNone}}) {
        EXPECT_EQ(ButtonCaption(c.button), c.caption);
        EXPECT_EQ(ButtonResult(c.button), c.result) << c.caption;
    }
}

TEST(MessageCaptions, ButtonsOrderAndDefaults) {
    using B = MessageButton;
    // Listed out of order on purpose: ordered() must not depend on the order in which buttons were
    // put in.
    const MessageButtons set{B::mbHelp, B::mbCancel, B::mbYes};
    EXPECT_EQ(set.ordered(), (std::vector<B>{B::mbYes, B::mbCancel, B::mbHelp}));
    EXPECT_EQ(DefaultButton(mbYesNo), B::mbYes);
    EXPECT_EQ(DefaultButton(mbOKCancel), B::mbOK);
    // The default need not be the first button named: Retry wins over Abort. An empty set has
    // none.
    EXPECT_EQ(DefaultButton(mbAbortRetryIgnore), B::mbRetry);
    EXPECT_EQ(DefaultButton(MessageButtons{B::mbIgnore, B::mbAll}), B::mbIgnore);
    EXPECT_EQ(DefaultButton(MessageButtons{}), std::nullopt);
    // Cancel is preferred to No, and a lone OK also serves; Abort, Retry and Ignore offer no way
    // out by Escape.
    EXPECT_EQ(EscapeButton(mbYesNoCancel), B::mbCancel);
    EXPECT_EQ(EscapeButton(mbYesNo), B::mbNo);
    EXPECT_EQ(EscapeButton(MessageButtons{B::mbOK}), B::mbOK);
    EXPECT_EQ(EscapeButton(mbAbortRetryIgnore), std::nullopt);
}

}  // namespace
}  // namespace zuli::components
