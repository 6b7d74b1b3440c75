#pragma once

// The animation sets' cases: the active document's sets as the core has
// them (names in order, the active one), made to order, and the commands run
// from a script or as a person runs them.

#include <COrvexApp.h>
#include <COrvexCommandContext.h>
#include <COrvexDoc.h>
#include <gtest/gtest.h>
#include <win32/UserInput.h>

#include <string>
#include <vector>

#include "CMarloAnimations.h"
#include "CZVKString.h"
#include "UiCommandFixture.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUiEventMachine.h"

namespace marloui_testing {

class AnimationSetsTest : public UiCommandTest, protected CommandRuns {
 protected:
  // The names of the document's sets in their order.
  static std::vector<std::wstring> Names() {
    Marlo2SDK::CMarloAnimations sets;
    std::vector<std::wstring> names;
    sets.ResetAnimationEnumerator();
    GUID id = GUID();
    CZVKString name;
    while (sets.GetNextAnimation(id, name)) names.push_back(name.AsWide());
    return names;
  }

  static std::wstring ActiveName() {
    Marlo2SDK::CMarloAnimations sets;
    CZVKString name;
    EXPECT_TRUE(sets.AnimationName(sets.ActiveAnimation(), name));
    return name.AsWide();
  }

  static GUID IdOf(const std::wstring& wanted) {
    Marlo2SDK::CMarloAnimations sets;
    sets.ResetAnimationEnumerator();
    GUID id = GUID();
    CZVKString name;
    while (sets.GetNextAnimation(id, name)) {
      if (wanted == name.AsWide()) return id;
    }
    ADD_FAILURE() << "no set named " << testing::PrintToString(wanted);
    return GUID();
  }

  // The document's sets become these, in this order, the first one active
  // (the active set stays and takes the first name; the others go). The
  // running counter for default names starts again: it gives 1 next.
  static void MakeSets(const std::vector<std::wstring>& names) {
    Marlo2SDK::CMarloAnimations sets;
    const GUID first = sets.ActiveAnimation();
    std::vector<GUID> others;
    sets.ResetAnimationEnumerator();
    GUID id = GUID();
    CZVKString name;
    while (sets.GetNextAnimation(id, name)) {
      if (!IsEqualGUID(id, first)) others.push_back(id);
    }
    for (const GUID& other : others) ASSERT_TRUE(sets.DeleteAnimation(other));
    ASSERT_TRUE(sets.RenameAnimation(first, names.front().c_str()));
    for (std::size_t i = 1; i < names.size(); ++i)
      ASSERT_NE(GUID(), sets.AddAnimation(names[i].c_str(), GUID()));
    RecountDefaultAnimationSetNames();
  }

  static void Activate(const std::wstring& name) {
    const GUID id = IdOf(name);
    Marlo2SDK::CMarloAnimations().SetActiveAnimation(id);
  }

  static std::wstring Text(int id) {
    return MarloUI().LocalizedString(static_cast<UINT>(id)).AsWide();
  }

  // The texts of the questions of a kind, in the order asked.
  static std::vector<std::wstring> Asked(orvex::UserQuestionKind kind) {
    std::vector<std::wstring> asked;
    for (const orvex::UserAnswerRecord& record : orvex::UserInputLog()) {
      if (record.question.kind == kind) asked.push_back(record.question.text);
    }
    return asked;
  }

  // A refresh of the scene ends in a deferred redraw of the document.
  int Refreshes() const { return host.Doc().DeferredRedrawCount(); }
};

}  // namespace marloui_testing
