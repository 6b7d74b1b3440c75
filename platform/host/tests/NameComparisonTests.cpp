/*
 * Runs one table of name pairs through several case-insensitive comparisons and checks that they
 * give the same verdict: the Win32 ordinal compare, the toolkit string, CString, registry keys and
 * values, and the document's layers, block definitions and named views. The table holds the
 * expected answer, so a disagreement shows up as a failure for that pair and that path. The pairs
 * share one document and one temporary registry folder, so the loop numbers its registry keys and
 * deletes its table entries before moving on.
 */
#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <ScopedTempFolder.h>
#include <XG_wString.h>
#include <afx.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Pairs of names and whether they are the same name without regard to case.
struct NamePair {
  // Used only as the trace label, so a failure inside the loop tells which pair it belongs to.
  const char* what;
  std::wstring a;
  std::wstring b;
  // The expected answer for every path; a false row guards against folding too much, such as
  // expanding sharp s to two letters or dropping an accent.
  bool same;
};

const std::vector<NamePair>& NamePairs() {
  static const std::vector<NamePair> pairs = {
      {"ASCII", L"Walls", L"WALLS", true},
      {"Latin-1 accents", L"\u00E9b\u00E8ne", L"\u00C9B\u00C8NE", true},
      {"Polish", L"\u0141\u00F3d\u017A", L"\u0142\u00D3D\u0179", true},
      {"Greek with final sigma", L"\u03C3\u03BF\u03C6\u03CC\u03C2",
       L"\u03A3\u039F\u03A6\u038C\u03A3", true},
      {"Cyrillic", L"\u0421\u0442\u0435\u043D\u044B", L"\u0441\u0422\u0415\u041D\u042B", true},
      {"Kelvin sign", L"\u212Aeys", L"keys", true},
      {"capital sharp s", L"Stra\u1E9Ee", L"STRA\u00DFE", true},
      {"Cherokee", L"\uAB70\u13F8", L"\u13A0\u13F0", true},
      {"outside the BMP", L"\U00010400 layer", L"\U00010428 LAYER", true},
      {"sharp s is not ss", L"Stra\u00DFe", L"STRASSE", false},
      {"dotted capital I is not i", L"\u0130nfo", L"info", false},
      {"accent matters", L"\u00E9b\u00E8ne", L"EBENE", false},
      {"different length", L"Walls", L"Walls 2", false},
  };
  return pairs;
}

// A registry of the case's own, so that keys named here do not outlive it.
class ScopedRegistry {
 public:
  // The old folder is read in the initializer list, before the body replaces it. The destructor
  // body puts it back while temp_ still exists, since members are destroyed after that body.
  ScopedRegistry() : previous_(orvex::RegistryFolder()) { orvex::SetRegistryFolder(temp_.Path()); }
  ~ScopedRegistry() { orvex::SetRegistryFolder(previous_); }

 private:
  orvex::testing::ScopedTempFolder temp_{"names"};
  std::filesystem::path previous_;
};

class NameComparisonTest : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse, so the host starts before the
  // registry is redirected and outlives the redirection.
  orvex::testing::OrvexHostFixture host;
  ScopedRegistry registry;
};

// Whether the registry opens key b after key a was made (and finds value b
// after value a was set): one answer for both.
bool RegistryTakesAsSame(const std::wstring& a, const std::wstring& b, int n) {
  // A parent key per pair keeps earlier keys out of the lookup: "Walls" is created under
  // Software\Names\1 for the first pair and under Software\Names\13 for the last.
  const std::wstring parent = L"Software\\Names\\" + std::to_wstring(n);
  HKEY made = nullptr;
  EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, (parent + L"\\" + a).c_str(), 0,
                                           nullptr, 0, KEY_ALL_ACCESS, nullptr, &made, nullptr));
  const DWORD one = 1;
  EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(made, a.c_str(), 0, REG_DWORD,
                                          reinterpret_cast<const BYTE*>(&one), sizeof one));
  RegCloseKey(made);
  HKEY opened = nullptr;
  const LONG open =
      RegOpenKeyExW(HKEY_CURRENT_USER, (parent + L"\\" + b).c_str(), 0, KEY_READ, &opened);
  // Stays false when the key does not open, so a pair of different names gives false on both sides
  // of the agreement check below.
  bool value = false;
  if (open == ERROR_SUCCESS) {
    // Null buffers ask only whether the value exists, not what it holds.
    value =
        RegQueryValueExW(opened, b.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(opened);
  }
  EXPECT_EQ(open == ERROR_SUCCESS, value) << "keys and values must agree";
  return open == ERROR_SUCCESS;
}

TEST_F(NameComparisonTest, EveryPathTakesTheSamePairsAsTheSameName) {
  COrvexDoc& doc = host.Doc();
  int n = 0;
  for (const NamePair& pair : NamePairs()) {
    SCOPED_TRACE(pair.what);
    const wchar_t* a = pair.a.c_str();
    const wchar_t* b = pair.b.c_str();
    ++n;

    EXPECT_EQ(pair.same, CompareStringOrdinal(a, -1, b, -1, TRUE) == CSTR_EQUAL) << "Win32";
    EXPECT_EQ(pair.same, XG_wString(a).EqualsNoCase(b)) << "toolkit";
    // Swapped operands check that the answer does not depend on which name is folded first.
    EXPECT_EQ(pair.same, XG_wString(b).CompareNoCase(a) == 0) << "toolkit, the other way";
    EXPECT_EQ(pair.same, CString(a).CompareNoCase(b) == 0) << "CString";
    EXPECT_EQ(pair.same, RegistryTakesAsSame(pair.a, pair.b, n)) << "registry";

    COrvexLayerTable& layers = doc.LayerTable();
    const int layer = host.AddLayer(a);
    ASSERT_GE(layer, 0);
    EXPECT_EQ(pair.same, layers.FindLayer(b) == layer) << "layer table";
    // Added while the first layer still exists, so a matching name has something to collide with:
    // "WALLS" after "Walls" should give a negative index, "Walls 2" a usable one.
    const int other_layer = host.AddLayer(b);
    EXPECT_EQ(pair.same, other_layer < 0) << "a layer of the other name is refused";

    COrvexInstanceDefinitionTable& definitions = doc.InstanceDefinitionTable();
    const XG_SimpleArray<const COrvexObject*> none;
    // The name is what matters here, so the definition gets a zero GUID and no objects.
    const int definition = definitions.AddInstanceDefinition(GUID(), a, none);
    ASSERT_GE(definition, 0);
    EXPECT_EQ(pair.same, definitions.FindInstanceDefinition(b) == definition)
        << "block definitions";

    COrvexDocProperties& properties = doc.Properties();
    const int view = host.AddNamedView(a, XG_3dPoint(0, -10, 0), XG_3dPoint(0, 0, 0));
    ASSERT_GE(view, 0);
    EXPECT_EQ(pair.same, properties.NamedViewIndex(b) == view) << "named views";

    // Clear the tables for the next pair.
    ASSERT_TRUE(layers.DeleteLayer(layer));
    // A refused second layer left nothing to delete. Leftovers would disturb later pairs, because
    // "Walls" is the first name in both the first and the last pair and its second addition would
    // be refused.
    if (other_layer >= 0) {
      ASSERT_TRUE(layers.DeleteLayer(other_layer));
    }
    ASSERT_TRUE(definitions.DeleteInstanceDefinition(definition));
    ASSERT_TRUE(properties.DeleteNamedView(view));
  }
}

}  // namespace
