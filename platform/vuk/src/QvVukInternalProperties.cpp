// The kit's own registered properties (QvRcmInternalPropertyIds.h): their
// values are read from and written to the host's objects, materials and
// lights through the host's own calls, so the host journals, tells and saves
// every change.

#include <COrvexDoc.h>
#include <COrvexLightTable.h>
#include <COrvexMaterialTable.h>
#include <COrvexObject.h>
#include <XG_Light.h>
#include <XG_Material.h>

#include <memory>

#include "CQvVukRegisteredPropertiesManager.h"
#include "QvRcmInternalPropertyIds.h"
#include "QvVukKit.h"

namespace {

// The attributes of an object with every user data, to give back changed.
COrvexObjectAttributes AttributesOf(const COrvexObject& object) {
  // The store functions change this copy and give it back whole, so user data missing from it
  // would be missing from the new attributes too.
  COrvexObjectAttributes attributes = object.Attributes();
  attributes.CopyUserData(object.Attributes(), XG_Object::UserDataCopy::All);
  return attributes;
}

// Colours as the host keeps them: 8-bit channels.
CQvVukVariant HostForm(const CQvVukVariant& value) {
  // A colour goes to the host's form and back, so that it equals what a load gives after the
  // store; a channel between two 8-bit steps moves to one of them. Other types pass unchanged.
  if (value.Type() != CQvVukVariant::vtColor) return value;
  return CQvVukVariant(CQvVukColor(value.AsVukColor().ToXGColor()));
}

// An object property whose value is part of the object as the host keeps it.
class HostObjectProperty : public CQvVukRegisteredObjectProperty {
 public:
  using Load = CQvVukVariant (*)(const COrvexDoc& doc, const COrvexObject& object);
  using Store = bool (*)(COrvexDoc& doc, const COrvexObject& object, const CQvVukVariant& value);

  // A property is just its info and two plain functions, so a new one needs no class of its own.
  // The functions are called only with an object that exists and is not deleted.
  HostObjectProperty(const CQvVukRegisteredPropertyInfo& info, Load load, Store store)
      : CQvVukRegisteredObjectProperty(info), m_load(load), m_store(store) {}

 protected:
  // The component is ignored, so a part of an object reads the value of the whole. A missing or
  // deleted object reads as the default.
  CQvVukVariant LoadValue(const COrvexDoc& doc, const GUID& objectId, int) const override {
    const COrvexObject* object = doc.LookupObject(objectId);
    if (object == nullptr || object->IsDeleted()) return DefaultValue();
    return m_load(doc, *object);
  }
  bool StoreValue(COrvexDoc& doc, const GUID& objectId, int component,
                  const CQvVukVariant& value) override {
    // The host keeps values of whole objects only.
    if (component != -1) return false;
    const COrvexObject* object = doc.LookupObject(objectId);
    // The tests run from left to right, so m_store is not reached without a live object. Its
    // result, the host's own answer, tells whether the value was kept.
    return object != nullptr && !object->IsDeleted() && m_store(doc, *object, value);
  }
  CQvVukVariant StoredForm(const CQvVukVariant& value) const override { return HostForm(value); }

 private:
  Load m_load;
  Store m_store;
};

// A light property whose value is part of the light's record in the light table.
class HostLightProperty : public CQvVukRegisteredLightProperty {
 public:
  using Load = CQvVukVariant (*)(const XG_Light& light);
  using Store = void (*)(XG_Light& light, const CQvVukVariant& value);

  HostLightProperty(const CQvVukRegisteredPropertyInfo& info, Load load, Store store)
      : CQvVukRegisteredLightProperty(info), m_load(load), m_store(store) {}

 protected:
  // FindLight answers a negative index for an unknown light, which has to be caught before the
  // table is indexed.
  CQvVukVariant LoadValue(const COrvexDoc& doc, const GUID& lightId, int) const override {
    const int index = doc.LightTable().FindLight(lightId);
    if (index < 0) return DefaultValue();
    return m_load(doc.LightTable()[index].Light());
  }
  bool StoreValue(COrvexDoc& doc, const GUID& lightId, int, const CQvVukVariant& value) override {
    COrvexLightTable& table = doc.LightTable();
    const int index = table.FindLight(lightId);
    if (index < 0) return false;
    // The change is made on a copy and reaches the document only through ModifyLight. User data
    // are copied separately so that the modified light keeps them.
    XG_Light light = table[index].Light();
    light.CopyUserData(table[index].Light(), XG_Object::UserDataCopy::All);
    m_store(light, value);
    // Animation poses locked lights too.
    return table.ModifyLight(light, index, false, true);
  }
  CQvVukVariant StoredForm(const CQvVukVariant& value) const override { return HostForm(value); }

 private:
  Load m_load;
  Store m_store;
};

// ---- Objects' attributes

CQvVukVariant LoadColor(const COrvexDoc&, const COrvexObject& object) {
  return CQvVukVariant(CQvVukColor(object.Attributes().Color()));
}
bool StoreColor(COrvexDoc& doc, const COrvexObject& object, const CQvVukVariant& value) {
  COrvexObjectAttributes attributes = AttributesOf(object);
  attributes.SetColor(value.AsVukColor().ToXGColor());
  return doc.ModifyObjectAttributes(&object, attributes);
}

CQvVukVariant LoadVisibility(const COrvexDoc&, const COrvexObject& object) {
  // Visibility travels as an integer, 1 for visible and 0 for hidden.
  return CQvVukVariant(object.Attributes().IsVisible() ? 1 : 0);
}
bool StoreVisibility(COrvexDoc& doc, const COrvexObject& object, const CQvVukVariant& value) {
  COrvexObjectAttributes attributes = AttributesOf(object);
  // Any value but 0 shows the object, so a stored 5 reads back as 1.
  attributes.SetVisible(value.AsInteger() != 0);
  return doc.ModifyObjectAttributes(&object, attributes);
}

// ---- Objects' materials

const XG_Material& MaterialOf(const COrvexDoc& doc, const COrvexObject& object) {
  // The table answers for an object without a material too, so the load functions need no case for
  // it.
  return doc.MaterialTable().ObjectMaterial(object.Attributes());
}

// Changes the live material the object points at; an object that points at
// none gets a material of its own, the default one changed.
template <void (*Change)(XG_Material&, const CQvVukVariant&)>
bool StoreMaterial(COrvexDoc& doc, const COrvexObject& object, const CQvVukVariant& value) {
  // The change is a template argument, not a parameter, so that each instance has the plain
  // signature Store and can be passed as a function pointer.
  COrvexMaterialTable& table = doc.MaterialTable();
  const int index = object.Attributes().MaterialIndex();
  // The index alone does not prove that there is a material to change; the table has to confirm it
  // as live.
  if (table.IsLive(index)) {
    XG_Material material = table[index];
    material.CopyUserData(table[index], XG_Object::UserDataCopy::All);
    Change(material, value);
    // The material is replaced at the same index, so the object's attributes need no change, and
    // other objects that point at this index show the new value as well.
    return table.ModifyMaterial(material, index);
  }
  // Starts from the host's defaults, the same that RegisterInternalProperties gives as default
  // values, so the properties not being stored still read as before. The new material takes the
  // object's name.
  XG_Material material;
  material.SetName(object.Attributes().Name());
  Change(material, value);
  // The material is added first because the attributes need its index. Only the second change
  // makes the object use it.
  const int added = table.AddMaterial(material);
  COrvexObjectAttributes attributes = AttributesOf(object);
  attributes.SetMaterialIndex(added);
  return doc.ModifyObjectAttributes(&object, attributes);
}

CQvVukVariant LoadDiffuse(const COrvexDoc& doc, const COrvexObject& object) {
  return CQvVukVariant(CQvVukColor(MaterialOf(doc, object).Diffuse()));
}
void ChangeDiffuse(XG_Material& material, const CQvVukVariant& value) {
  material.SetDiffuse(value.AsVukColor().ToXGColor());
}

CQvVukVariant LoadGlossy(const COrvexDoc& doc, const COrvexObject& object) {
  return CQvVukVariant(CQvVukColor(MaterialOf(doc, object).Specular()));
}
void ChangeGlossy(XG_Material& material, const CQvVukVariant& value) {
  material.SetSpecular(value.AsVukColor().ToXGColor());
}

CQvVukVariant LoadTransparency(const COrvexDoc& doc, const COrvexObject& object) {
  return CQvVukVariant(MaterialOf(doc, object).Transparency());
}
void ChangeTransparency(XG_Material& material, const CQvVukVariant& value) {
  material.SetTransparency(value.AsDouble());
}

CQvVukVariant LoadGlossFinish(const COrvexDoc& doc, const COrvexObject& object) {
  // Shine is kept on a scale up to MaxShine and offered as a percentage: half of MaxShine gives
  // 50.
  return CQvVukVariant(
      static_cast<int>(MaterialOf(doc, object).Shine() / XG_Material::MaxShine * 100.0));
}
void ChangeGlossFinish(XG_Material& material, const CQvVukVariant& value) {
  // The inverse of the load: 25 becomes 0.25 of MaxShine. Dividing by 100.0 matters, since an
  // integer division would give 0 for every value below 100.
  material.SetShine(value.AsInteger() / 100.0 * XG_Material::MaxShine);
}

// ---- Lights

CQvVukVariant LoadLightColor(const XG_Light& light) {
  return CQvVukVariant(CQvVukColor(light.Color()));
}
void StoreLightColor(XG_Light& light, const CQvVukVariant& value) {
  light.SetColor(value.AsVukColor().ToXGColor());
}

CQvVukVariant LoadIntensity(const XG_Light& light) { return CQvVukVariant(light.Intensity()); }
void StoreIntensity(XG_Light& light, const CQvVukVariant& value) {
  light.SetIntensity(value.AsDouble());
}

// Fills what all the properties have in common. Ranges and units are set by the caller on the
// returned info, before the property is made from it.
CQvVukRegisteredPropertyInfo Info(const GUID& id, DWORD category, const CQvVukVariant& defaultValue,
                                  const wchar_t* name, const wchar_t* categoryName) {
  CQvVukRegisteredPropertyInfo info;
  info.id = id;
  info.category = category;
  // The type follows from the default value, so the literal given matters: 1 makes an integer
  // property and 0.0 a floating-point one.
  info.valueType = defaultValue.Type();
  info.defaultValue = defaultValue;
  info.name = name;
  info.categoryName = categoryName;
  return info;
}

}  // namespace

namespace qvvuk {

// Builds each property from its info and its load and store functions, then hands it to the
// manager. The ids tell the properties apart, as the name "Color" is used for both objects and
// lights.
void RegisterInternalProperties(CQvVukRegisteredPropertiesManager& manager) {
  namespace ids = QvRcmInternalPropertyIds;
  constexpr DWORD object = CQvVukRegisteredProperty::catObject;
  constexpr DWORD light = CQvVukRegisteredProperty::catLight;
  // Default values are read from a newly made material instead of being written out, so they agree
  // with what the host gives a new material.
  const XG_Material defaults;
  const auto add = [&](std::unique_ptr<CQvVukRegisteredProperty> property) {
    // Ownership goes to the manager; nothing here keeps a pointer to the property.
    manager.Register(std::move(property));
  };

  add(std::make_unique<HostObjectProperty>(
      Info(ids::ObjectColor, object, CQvVukVariant(CQvVukColor(XG_ObjectAttributes().Color())),
           L"Color", L"Object"),
      LoadColor, StoreColor));
  // The info is a named variable here because its range has to be set before the property takes
  // it.
  CQvVukRegisteredPropertyInfo visibility =
      Info(ids::ObjectVisibility, object, CQvVukVariant(1), L"Visibility", L"Object");
  visibility.minValue = CQvVukVariant(0);
  visibility.maxValue = CQvVukVariant(1);
  add(std::make_unique<HostObjectProperty>(visibility, LoadVisibility, StoreVisibility));
  add(std::make_unique<HostObjectProperty>(
      Info(ids::ObjectMaterialDiffuseColor, object, CQvVukVariant(CQvVukColor(defaults.Diffuse())),
           L"Diffuse color", L"Material"),
      LoadDiffuse, StoreMaterial<ChangeDiffuse>));
  add(std::make_unique<HostObjectProperty>(
      Info(ids::ObjectMaterialGlossyColor, object, CQvVukVariant(CQvVukColor(defaults.Specular())),
           L"Gloss color", L"Material"),
      LoadGlossy, StoreMaterial<ChangeGlossy>));
  CQvVukRegisteredPropertyInfo transparency =
      Info(ids::ObjectMaterialTransparency, object, CQvVukVariant(defaults.Transparency()),
           L"Transparency", L"Material");
  transparency.minValue = CQvVukVariant(0.0);
  transparency.maxValue = CQvVukVariant(1.0);
  transparency.unitKind = 10;  // a fraction
  add(std::make_unique<HostObjectProperty>(transparency, LoadTransparency,
                                           StoreMaterial<ChangeTransparency>));
  // The range is the percentage that LoadGlossFinish and ChangeGlossFinish convert, not the host's
  // own shine scale.
  CQvVukRegisteredPropertyInfo gloss =
      Info(ids::ObjectMaterialGlossFinish, object, CQvVukVariant(0), L"Gloss finish", L"Material");
  gloss.minValue = CQvVukVariant(0);
  gloss.maxValue = CQvVukVariant(100);
  add(std::make_unique<HostObjectProperty>(gloss, LoadGlossFinish,
                                           StoreMaterial<ChangeGlossFinish>));

  // As with materials, a newly made light supplies the default colour and intensity.
  const XG_Light lightDefaults;
  add(std::make_unique<HostLightProperty>(
      Info(ids::LightColor, light, CQvVukVariant(CQvVukColor(lightDefaults.Color())), L"Color",
           L"Light"),
      LoadLightColor, StoreLightColor));
  CQvVukRegisteredPropertyInfo intensity = Info(
      ids::LightIntensity, light, CQvVukVariant(lightDefaults.Intensity()), L"Intensity", L"Light");
  // Only a lower bound is set; no maximum is given for intensity.
  intensity.minValue = CQvVukVariant(0.0);
  add(std::make_unique<HostLightProperty>(intensity, LoadIntensity, StoreIntensity));
}

}  // namespace qvvuk
