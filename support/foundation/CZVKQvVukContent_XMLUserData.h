#pragma once

// Custom user data of a render content whose payload is an XML tree. The kit
// keeps custom user data as one value: the tree travels as its XML text in a
// string value, and a null value stands for no data at all.
//
// The text is read by the kit's callbacks (opening a model, reviving data of a
// factory that came late), so reading never throws: a text that does not
// parse leaves the concrete kind's default tree and answers false, which
// makes the kit keep the stored bytes as they came rather than lose them.

#include <CQvVukContent.h>
#include <CQvVukVariant.h>

#include <memory>

#include "CZVKQv_XMLUserData.h"
#include "CZVK_XMLNode.h"

class CZVKQvVukContent_XMLUserData
    : public TZVKQv_XMLUserData<CQvVukContent::ICustomUserData, CQvVukVariant> {
 public:
  using Base = TZVKQv_XMLUserData<CQvVukContent::ICustomUserData, CQvVukVariant>;
  using Base::CopyFrom;

  // The tree as XML text (pretty, end tags not kept, properties unsorted);
  // null when the data holds no tree.
  bool WriteToVariant(CQvVukVariant& value) const override {
    if (!HasTree()) {
      value.SetNull();
      return true;
    }
    value.SetValue(Root().WriteToString(true, false, false).AsWide());
    return true;
  }

  // Null: no tree. A string: the default tree, replaced by the text's when it
  // parses. Anything else, or a text that does not parse, answers false.
  bool ReadFromVariant(const CQvVukVariant& value) override {
    if (value.IsNull()) {
      Root().Clear();
      return true;
    }
    InitDefaults();
    if (value.Type() != CQvVukVariant::vtString) return false;
    const CString text = value.AsString();
    // Parsed aside first: a reader that gives up half-way leaves its node
    // partly built, and the default tree must survive that.
    std::unique_ptr<CZVK_XMLRootNode> parsed(new CZVK_XMLRootNode());
    if (parsed->ReadFromStreamSafe(text.GetString()) <= 0) return false;
    // The same text again, now into the tree (a node copy would reverse the
    // order of the properties).
    if (Root().ReadFromStreamSafe(text.GetString()) <= 0) {
      InitDefaults();
      return false;
    }
    return true;
  }

  // The kit's part and the tree of another datum of this family.
  bool CopyFrom(const CQvVukContent::ICustomUserData& source) override {
    const auto* other = dynamic_cast<const Base*>(&source);
    if (other == nullptr) return false;
    return Base::CopyFrom(*other);
  }

  // False after a null value was read (the data is to leave its content).
  bool HasTree() const {
    return Root().GetTagName().Length() > 0 || Root().GetFirstChild() != nullptr;
  }

 protected:
  CZVKQvVukContent_XMLUserData() = default;
  CZVKQvVukContent_XMLUserData(const CZVKQvVukContent_XMLUserData& source) : Base(source) {}
};
