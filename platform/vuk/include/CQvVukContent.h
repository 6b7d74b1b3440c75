#pragma once

// A render content of the kit: a material, an environment or a texture with its
// instance id, name, type, fields, child contents and the custom user data that
// plug-ins attach to it. A document's contents sit in its persistent content
// lists (CQvVukPersistentContentList); any other content is free and belongs to
// whoever made it.

#include <afx.h>
#include <windows.h>

#include <memory>
#include <vector>

#include "CQvVukObject.h"
#include "CQvVukVariant.h"
#include "IQvVukCustomPlugIn.h"

class COrvexDoc;
class CQvVukContentField;
class IQvVukAutomaticUI;
class IQvVukParamBlock;

// The interface id of custom user-data factories (CQvVukContent::CCustomUserDataFactory).
inline constexpr GUID uuidCustomUserDataFactoryInterface = {
    0xCBCEC1FC, 0xD75B, 0x4C34, {0x90, 0x84, 0x7D, 0x45, 0x20, 0xE4, 0x0F, 0x49}};

class ORVEX_EXPORT CQvVukContent : public CQvVukObject {
 public:
  // Data a plug-in attaches to a content under its data id. The content owns
  // what is attached; the kit stores it in the model file as one value.
  class ORVEX_EXPORT ICustomUserData : public CQvVukObject {
   public:
    // The render-kit plug-in the data belongs to.
    virtual GUID PlugInId() const = 0;
    // The id under which the data is attached; one datum per id and content.
    virtual GUID DataId() const = 0;
    // The data as one value; a null value stands for no data.
    virtual bool WriteToVariant(CQvVukVariant& value) const = 0;
    virtual bool ReadFromVariant(const CQvVukVariant& value) = 0;
    // Takes over what another datum holds; false when it is of another kind.
    virtual bool CopyFrom(const ICustomUserData& source) = 0;
  };

  // Makes the user data of one data id, so that the kit can re-create it when a
  // model file is read and when a content is copied. Registered through
  // CQvVukPlugIn::AddCustomPlugIn.
  class ORVEX_EXPORT CCustomUserDataFactory : public IQvVukCustomPlugIn {
   public:
    GUID InterfaceId() const override { return uuidCustomUserDataFactoryInterface; }
    // The data id of what NewCustomUserData makes.
    virtual GUID DataId() const = 0;
    // A new datum on the kit's heap; the caller owns it.
    virtual ICustomUserData* NewCustomUserData() const = 0;
  };

  // Why a content changed, as change notices report it.
  enum eChangeContext : int {
    ccUI = 0,
    ccDrop = 1,
    ccProgram = 2,
  };

  // A free content with a new instance id. Contents of a registered type are
  // best made through QvVukContentFactories().
  CQvVukContent(const GUID& typeId, const wchar_t* kind);
  // Frees the children and the attached user data.
  ~CQvVukContent() override;
  CQvVukContent(const CQvVukContent&) = delete;
  CQvVukContent& operator=(const CQvVukContent&) = delete;

  const GUID& InstanceId() const { return m_instanceId; }
  const CString& InstanceName() const { return m_name; }
  // Tells the event sinks (OnContentRenamed) when the name of a document's content changes.
  void SetInstanceName(const wchar_t* name);
  // "material", "environment" or "texture".
  const CString& Kind() const { return m_kind; }
  const GUID& TypeId() const { return m_typeId; }
  // The document whose content lists hold the content (or its top parent);
  // null for a free content.
  COrvexDoc* Document() const;

  CQvVukContent* Parent() const { return m_parent; }
  int ChildCount() const { return static_cast<int>(m_children.size()); }
  // Null outside the range.
  CQvVukContent* Child(int index) const;
  // Takes a free content without a parent as the last child (the content owns
  // it from then on); false, and the caller keeps it, otherwise.
  bool AddChild(CQvVukContent* child);

  // Fields by name. Setting a new value of a document's content sends a change
  // notice; an equal value sends none. False for an empty name.
  bool SetField(const wchar_t* name, const CQvVukVariant& value,
                eChangeContext context = ccProgram);
  // False, and value untouched, when there is no field of that name.
  bool GetField(const wchar_t* name, CQvVukVariant& value) const;
  int FieldCount() const { return static_cast<int>(m_fields.size()); }
  // Null outside the range.
  const wchar_t* FieldName(int index) const;

  // Tells the event sinks that a document's content changed (OnContentChanged).
  void Changed(eChangeContext context) const;

  // The fields the content's type declares (CQvVukContentField), in the order
  // of declaration; a plain content declares none.
  int DeclaredFieldCount() const { return static_cast<int>(m_declaredFields.size()); }
  // Null outside the range.
  CQvVukContentField* DeclaredField(int index) const;
  // Null when no declared field has that internal name.
  CQvVukContentField* FindDeclaredField(const wchar_t* internalName) const;

  // The declared fields as parameters: one per field, keyed by its internal
  // name, labelled with its English name, showing its value; then
  // EndParameters(1). True.
  virtual bool GetParameters(IQvVukParamBlock& block) const;
  // Each edited value of the block whose name is a declared field's internal
  // name goes to that field (CQvVukContentField::SetValue) with the context;
  // other names are ignored. True when every named field took its value.
  virtual bool SetParameters(IQvVukParamBlock& block, eChangeContext context);
  // A checksum of what renders of the content depend on: its type, its
  // fields' names and values, and its children's checksums. Equal contents
  // give equal checksums; a changed field changes it.
  virtual DWORD RenderCRC() const;
  // Adds the sections that the content editor stacks for the content to the
  // editor's UI. By default: when the content declares fields, one generated
  // section of them (made through GetParameters, edits applied through
  // SetParameters with ccUI), captioned with the content's name.
  virtual void AddUISections(IQvVukAutomaticUI& ui);

  // Attaches data under its data id; the content owns it from then on and frees
  // what was attached under that id before. False (the caller keeps the data)
  // for null, a nil data id, or data attached already.
  bool AttachCustomUserData(ICustomUserData* data);
  // Null when nothing of that id is attached, or only the stored bytes of data
  // whose factory is not registered.
  ICustomUserData* FindCustomUserData(const GUID& dataId) const;
  // Takes the data off; the caller owns it. Null when none is attached.
  ICustomUserData* DetachCustomUserData(const GUID& dataId);

  // A free copy with a new instance id: type, kind, name, fields, user data
  // (through the data's factory; data without one is kept as stored) and
  // children. The caller owns it.
  CQvVukContent* MakeCopy() const;

 private:
  friend struct QvVukContentAccess;
  friend class CQvVukContentField;

  // One datum: a live object, or the stored bytes of one whose factory is not
  // registered, written back as they were read.
  struct UserDataEntry {
    GUID dataId = GUID();
    GUID plugInId = GUID();
    std::unique_ptr<ICustomUserData> data;
    std::vector<unsigned char> stored;
  };
  struct Field {
    CString name;
    CQvVukVariant value;
  };

  CQvVukContent* Top() const;

  GUID m_instanceId = GUID();
  GUID m_typeId = GUID();
  CString m_kind;
  CString m_name;
  // Set on top-level contents of a document's lists.
  COrvexDoc* m_document = nullptr;
  CQvVukContent* m_parent = nullptr;
  std::vector<std::unique_ptr<CQvVukContent>> m_children;
  std::vector<Field> m_fields;
  std::vector<UserDataEntry> m_userData;
  // Not owned: declarations are members of the content's own class.
  std::vector<CQvVukContentField*> m_declaredFields;
};

// The content of a document with that instance id (children included), in any
// open document; null when there is none.
ORVEX_EXPORT CQvVukContent* QvVukFindContentInstance(const GUID& instanceId);
