#include "COrvexGet.h"

#include <XG_UUID.h>
#include <win32/Text.h>
#include <win32/UserInput.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <string>

#include "COrvexApp.h"
#include "COrvexDoc.h"
#include "COrvexObject.h"
#include "COrvexObjectIterator.h"
#include "COrvexView.h"
#include "ScriptRunner.h"

namespace {

bool Same(const std::wstring& a, const wchar_t* b) {
  return b != nullptr && *b != 0 && orvex::CompareNoCase(a, b) == 0;
}

std::wstring WithoutUnderscore(const std::wstring& word) {
  return !word.empty() && word.front() == L'_' ? word.substr(1) : word;
}

// A number in the "C" form, the whole word.
bool ParseNumber(const std::wstring& word, double& number) {
  if (word.empty()) return false;
  const std::string narrow(word.begin(), word.end());
  for (wchar_t c : word) {
    if (c > 0x7F) return false;
  }
  char* end = nullptr;
  // strtod follows the process locale; the command line is "C" whatever it is.
  locale_t c_locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  const double value = strtod_l(narrow.c_str(), &end, c_locale);
  freelocale(c_locale);
  if (end == narrow.c_str() || *end != 0 || !std::isfinite(value)) return false;
  number = value;
  return true;
}

// A word written as an option: "_Name", "Name=value" or "_Name=value".
bool LooksLikeOption(const std::wstring& word) {
  const std::size_t equals = word.find(L'=');
  const std::size_t name = !word.empty() && word.front() == L'_' ? 1 : 0;
  if (equals != std::wstring::npos) return equals > name;
  return name == 1 && word.size() > 1 && std::iswalpha(static_cast<wint_t>(word[1])) != 0;
}

std::wstring FormatNumber(double number) {
  wchar_t text[64];
  std::swprintf(text, 64, L"%g", number);
  // %g follows the locale's decimal mark; the command line shows '.'.
  for (wchar_t& c : text) {
    if (c == L',') c = L'.';
  }
  return text;
}

}  // namespace

// ---- Option names and values

COrvexCommandOptionName::COrvexCommandOptionName(const wchar_t* english_name,
                                                 const wchar_t* local_name)
    : m_english(english_name), m_local(local_name != nullptr ? local_name : english_name) {}

COrvexCommandOptionValue::COrvexCommandOptionValue(const wchar_t* english_name,
                                                   const wchar_t* local_name)
    : m_english(english_name), m_local(local_name != nullptr ? local_name : english_name) {}

COrvexCommandOptionToggle::COrvexCommandOptionToggle(bool current_value,
                                                     const COrvexCommandOptionValue& off_value,
                                                     const COrvexCommandOptionValue& on_value)
    : m_value(current_value), m_off(off_value), m_on(on_value) {}

// ---- COrvexGet

struct COrvexGet::Option {
  enum kind_t { plain, shown, toggle, list, number, integer, text } kind = plain;
  COrvexCommandOptionName name{L""};
  std::vector<COrvexCommandOptionValue> values;
  int current = 0;
  bool* bound_toggle = nullptr;
  COrvexCommandOptionToggle* toggle_object = nullptr;
  int* bound_index = nullptr;
  double* bound_number = nullptr;
  int* bound_integer = nullptr;
  std::wstring* bound_text = nullptr;
  std::wstring prompt;
  double lower = 0.0;
  double upper = 0.0;

  bool Names(const std::wstring& word, bool english) const {
    return english ? Same(word, name.EnglishOptionName()) : Same(word, name.LocalOptionName());
  }
};

COrvexGet::COrvexGet() = default;
COrvexGet::~COrvexGet() = default;

void COrvexGet::SetCommandPrompt(const wchar_t* prompt) {
  m_prompt = prompt != nullptr ? prompt : L"";
}

void COrvexGet::SetCommandPromptDefault(const wchar_t* text) {
  m_prompt_default = text != nullptr ? text : L"";
}

int COrvexGet::AddCommandOption(const COrvexCommandOptionName& name) {
  auto option = std::make_unique<Option>();
  option->name = name;
  m_options.push_back(std::move(option));
  return OptionCount();
}

int COrvexGet::AddCommandOption(const COrvexCommandOptionName& name,
                                const COrvexCommandOptionValue& value) {
  auto option = std::make_unique<Option>();
  option->kind = Option::shown;
  option->name = name;
  option->values.push_back(value);
  m_options.push_back(std::move(option));
  return OptionCount();
}

int COrvexGet::AddCommandOptionToggle(const COrvexCommandOptionName& name,
                                      const COrvexCommandOptionValue& off_value,
                                      const COrvexCommandOptionValue& on_value, bool current_value,
                                      bool* bound_value) {
  auto option = std::make_unique<Option>();
  option->kind = Option::toggle;
  option->name = name;
  option->values = {off_value, on_value};
  option->current = current_value ? 1 : 0;
  option->bound_toggle = bound_value;
  m_options.push_back(std::move(option));
  return OptionCount();
}

int COrvexGet::AddCommandOptionToggle(const COrvexCommandOptionName& name,
                                      COrvexCommandOptionToggle& toggle) {
  const int index = AddCommandOptionToggle(name, toggle.OffValue(), toggle.OnValue(),
                                           toggle.CurrentValue(), nullptr);
  m_options.back()->toggle_object = &toggle;
  return index;
}

int COrvexGet::AddCommandOptionList(const COrvexCommandOptionName& name,
                                    const std::vector<COrvexCommandOptionValue>& values,
                                    int current_index, int* bound_index) {
  auto option = std::make_unique<Option>();
  option->kind = Option::list;
  option->name = name;
  option->values = values;
  option->current = current_index;
  option->bound_index = bound_index;
  m_options.push_back(std::move(option));
  return OptionCount();
}

int COrvexGet::AddCommandOptionNumber(const COrvexCommandOptionName& name, double* value,
                                      const wchar_t* prompt, double lower_limit,
                                      double upper_limit) {
  auto option = std::make_unique<Option>();
  option->kind = Option::number;
  option->name = name;
  option->bound_number = value;
  option->prompt = prompt != nullptr ? prompt : name.LocalOptionName();
  option->lower = lower_limit;
  option->upper = upper_limit;
  m_options.push_back(std::move(option));
  return OptionCount();
}

int COrvexGet::AddCommandOptionInteger(const COrvexCommandOptionName& name, int* value,
                                       const wchar_t* prompt, int lower_limit, int upper_limit) {
  const int index = AddCommandOptionNumber(name, nullptr, prompt, lower_limit, upper_limit);
  m_options.back()->kind = Option::integer;
  m_options.back()->bound_integer = value;
  return index;
}

int COrvexGet::AddCommandOptionString(const COrvexCommandOptionName& name, std::wstring* value,
                                      const wchar_t* prompt) {
  auto option = std::make_unique<Option>();
  option->kind = Option::text;
  option->name = name;
  option->bound_text = value;
  option->prompt = prompt != nullptr ? prompt : name.LocalOptionName();
  m_options.push_back(std::move(option));
  return OptionCount();
}

void COrvexGet::ClearCommandOptions() { m_options.clear(); }

int COrvexGet::OptionCount() const { return static_cast<int>(m_options.size()); }

const wchar_t* COrvexGet::OptionEnglishName() const {
  if (m_option_index < 1 || m_option_index > OptionCount()) return L"";
  return m_options[static_cast<std::size_t>(m_option_index - 1)]->name.EnglishOptionName();
}

bool COrvexGet::Accept(const std::wstring& word, result& answer, std::wstring& refusal) {
  double number = 0.0;
  if (m_accept_number && ParseNumber(word, number)) {
    m_number = number;
    answer = COrvexGet::number;
    return true;
  }
  // A getter that takes nothing but options refuses every other word as one.
  m_option_refused = true;
  refusal = L"Unknown option: " + WithoutUnderscore(word);
  return false;
}

bool COrvexGet::AcceptDefault(result&) { return false; }

bool COrvexGet::PickOption(const std::wstring& word, const std::wstring* value, result& answer,
                           std::wstring& refusal) {
  const bool english = !word.empty() && word.front() == L'_';
  const std::wstring name = WithoutUnderscore(word);
  for (std::size_t index = 0; index < m_options.size(); ++index) {
    Option& option = *m_options[index];
    if (!option.Names(name, english)) continue;
    std::wstring given;
    auto read_value = [&](const std::wstring& prompt) -> bool {
      if (value != nullptr) {
        given = *value;
        return true;
      }
      orvex::UserQuestion question;
      question.kind = orvex::UserQuestionKind::Option;
      question.caption = HostScripts::RunningCommandName();
      question.text = prompt;
      const HostScripts::Input input = HostScripts::NextInput(question);
      if (input.kind != HostScripts::Input::word) return false;
      given = input.value.text;
      return true;
    };
    switch (option.kind) {
      case Option::plain:
      case Option::shown:
        break;
      case Option::toggle: {
        int picked = 1 - option.current;
        if (value != nullptr) {
          const std::wstring v = WithoutUnderscore(*value);
          picked = -1;
          for (int i = 0; i < 2; ++i) {
            const COrvexCommandOptionValue& candidate = option.values[static_cast<std::size_t>(i)];
            if (Same(v, candidate.EnglishOptionValue()) || Same(v, candidate.LocalOptionValue())) {
              picked = i;
            }
          }
          if (Same(v, L"Toggle")) picked = 1 - option.current;
          if (picked < 0) {
            refusal = L"Unknown value of " + name + L": " + *value;
            return false;
          }
        }
        option.current = picked;
        if (option.bound_toggle != nullptr) *option.bound_toggle = picked == 1;
        if (option.toggle_object != nullptr) option.toggle_object->SetCurrentValue(picked == 1);
        break;
      }
      case Option::list: {
        if (!read_value(std::wstring(option.name.LocalOptionName()))) {
          answer = cancel;
          return true;
        }
        const std::wstring v = WithoutUnderscore(given);
        int picked = -1;
        for (std::size_t i = 0; i < option.values.size(); ++i) {
          if (Same(v, option.values[i].EnglishOptionValue()) ||
              Same(v, option.values[i].LocalOptionValue())) {
            picked = static_cast<int>(i);
          }
        }
        if (picked < 0) {
          refusal = L"Unknown value of " + name + L": " + given;
          return false;
        }
        option.current = picked;
        if (option.bound_index != nullptr) *option.bound_index = picked;
        m_option_list_index = picked;
        break;
      }
      case Option::text: {
        if (!read_value(option.prompt)) {
          answer = cancel;
          return true;
        }
        if (option.bound_text != nullptr) *option.bound_text = given;
        m_string = given;
        break;
      }
      case Option::number:
      case Option::integer: {
        if (!read_value(option.prompt)) {
          answer = cancel;
          return true;
        }
        double number = 0.0;
        if (!ParseNumber(given, number) ||
            (option.kind == Option::integer && number != std::floor(number))) {
          refusal = L"Not a number: " + given;
          return false;
        }
        if (number < option.lower || number > option.upper) {
          refusal = L"The value of " + name + L" must lie from " + FormatNumber(option.lower) +
                    L" to " + FormatNumber(option.upper) + L".";
          return false;
        }
        if (option.bound_number != nullptr) *option.bound_number = number;
        if (option.bound_integer != nullptr) *option.bound_integer = static_cast<int>(number);
        m_number = number;
        break;
      }
    }
    m_option_index = static_cast<int>(index) + 1;
    answer = COrvexGet::option;
    return true;
  }
  refusal = L"Unknown option: " + name;
  return false;
}

COrvexGet::result COrvexGet::Ask(int question_kind) {
  m_option_index = 0;
  m_option_list_index = -1;
  orvex::UserQuestion question;
  question.kind = static_cast<orvex::UserQuestionKind>(question_kind);
  question.caption = HostScripts::RunningCommandName();
  question.text = m_prompt;
  if (!m_prompt_default.empty()) question.text += L" <" + m_prompt_default + L">";
  for (const auto& option : m_options) {
    question.text += std::wstring(L" ") + option->name.LocalOptionName();
    if (!option->values.empty() && option->kind != Option::list) {
      const std::size_t shown =
          option->kind == Option::toggle ? static_cast<std::size_t>(option->current) : 0;
      question.text += std::wstring(L"=") + option->values[shown].LocalOptionValue();
    }
  }
  for (;;) {
    const HostScripts::Input input = HostScripts::NextInput(question);
    if (input.kind != HostScripts::Input::word) {
      m_result = cancel;
      return m_result;
    }
    const std::wstring& word = input.value.text;
    result answer = no_result;
    std::wstring refusal;
    bool accepted = false;
    m_option_refused = false;
    if (input.value.quoted) {
      accepted = Accept(word, answer, refusal);
    } else if (word.empty() || Same(word, L"_Enter")) {
      if (m_accept_nothing) {
        answer = nothing;
        accepted = true;
      } else {
        accepted = AcceptDefault(answer);
        if (!accepted) refusal = L"An answer is needed.";
      }
    } else {
      const std::size_t equals = word.find(L'=');
      const std::wstring name = word.substr(0, equals);
      bool is_option = false;
      const bool english = !name.empty() && name.front() == L'_';
      for (const auto& option : m_options) {
        if (option->Names(WithoutUnderscore(name), english)) is_option = true;
      }
      if (is_option) {
        const std::wstring value = equals != std::wstring::npos ? word.substr(equals + 1) : L"";
        accepted =
            PickOption(name, equals != std::wstring::npos ? &value : nullptr, answer, refusal);
        m_option_refused = !accepted;
      } else if (LooksLikeOption(word)) {
        refusal = L"Unknown option: " + WithoutUnderscore(name);
        m_option_refused = true;
      } else {
        accepted = Accept(word, answer, refusal);
      }
    }
    if (accepted) {
      HostScripts::EchoAnswer(m_prompt, word);
      m_result = answer;
      return m_result;
    }
    OrvexApp().Print((refusal + L"\n").c_str());
    if (m_option_refused && !input.value.asked) {
      m_result = cancel;
      return m_result;
    }
    if (input.value.asked) HostScripts::DropAskedWords();
  }
}

// ---- COrvexGetNumber

COrvexGetNumber::COrvexGetNumber() { AcceptNumber(true); }

COrvexGetInteger::COrvexGetInteger() { m_integer = true; }

void COrvexGetNumber::SetDefaultNumber(double number) {
  m_has_default = true;
  m_default = number;
}

void COrvexGetNumber::SetLowerLimit(double limit, bool equal_allowed) {
  m_has_lower = true;
  m_lower = limit;
  m_lower_equal = equal_allowed;
}

void COrvexGetNumber::SetUpperLimit(double limit, bool equal_allowed) {
  m_has_upper = true;
  m_upper = limit;
  m_upper_equal = equal_allowed;
}

COrvexGet::result COrvexGetNumber::GetNumber() {
  return Ask(static_cast<int>(orvex::UserQuestionKind::Number));
}

bool COrvexGetNumber::Accept(const std::wstring& word, result& answer, std::wstring& refusal) {
  double number = 0.0;
  if (!ParseNumber(word, number)) {
    refusal = L"Not a number: " + word;
    return false;
  }
  if (m_integer && number != std::floor(number)) {
    refusal = L"A whole number is needed: " + word;
    return false;
  }
  if (m_has_lower && (number < m_lower || (!m_lower_equal && number == m_lower))) {
    refusal = std::wstring(m_lower_equal ? L"The number must be at least "
                                         : L"The number must be greater than ") +
              FormatNumber(m_lower) + L".";
    return false;
  }
  if (m_has_upper && (number > m_upper || (!m_upper_equal && number == m_upper))) {
    refusal = std::wstring(m_upper_equal ? L"The number must be at most "
                                         : L"The number must be less than ") +
              FormatNumber(m_upper) + L".";
    return false;
  }
  SetNumberResult(number);
  answer = COrvexGet::number;
  return true;
}

bool COrvexGetNumber::AcceptDefault(result& answer) {
  if (!m_has_default) return false;
  SetNumberResult(m_default);
  answer = COrvexGet::number;
  return true;
}

// ---- COrvexGetOption

COrvexGet::result COrvexGetOption::GetOption() {
  return Ask(static_cast<int>(orvex::UserQuestionKind::Option));
}

// ---- COrvexGetString

void COrvexGetString::SetDefaultString(const wchar_t* text) {
  m_has_default = true;
  m_default = text != nullptr ? text : L"";
}

COrvexGet::result COrvexGetString::GetString() {
  return Ask(static_cast<int>(orvex::UserQuestionKind::String));
}

bool COrvexGetString::Accept(const std::wstring& word, result& answer, std::wstring&) {
  SetStringResult(word);
  answer = string;
  return true;
}

bool COrvexGetString::AcceptDefault(result& answer) {
  if (!m_has_default) return false;
  SetStringResult(m_default);
  answer = string;
  return true;
}

// ---- COrvexGetPoint

void COrvexGetPoint::SetBasePoint(const XG_3dPoint& point, bool) { m_base = point; }

void COrvexGetPoint::DrawLineFromPoint(const XG_3dPoint&, bool) {}

void COrvexGetPoint::SetDefaultPoint(const XG_3dPoint& point) {
  m_has_default = true;
  m_default = point;
}

COrvexGet::result COrvexGetPoint::GetPoint() {
  return Ask(static_cast<int>(orvex::UserQuestionKind::Point));
}

bool COrvexGetPoint::Accept(const std::wstring& word, result& answer, std::wstring& refusal) {
  std::vector<double> numbers;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = word.find(L',', start);
    double number = 0.0;
    if (!ParseNumber(word.substr(start, comma - start), number)) break;
    numbers.push_back(number);
    if (comma == std::wstring::npos) break;
    start = comma + 1;
  }
  const std::size_t commas = static_cast<std::size_t>(std::count(word.begin(), word.end(), L','));
  if ((numbers.size() != 2 && numbers.size() != 3) || commas + 1 != numbers.size()) {
    refusal = L"Not a point (x,y,z): " + word;
    return false;
  }
  SetPointResult(XG_3dPoint(numbers[0], numbers[1], numbers.size() == 3 ? numbers[2] : 0.0));
  answer = point;
  return true;
}

bool COrvexGetPoint::AcceptDefault(result& answer) {
  if (!m_has_default) return false;
  SetPointResult(m_default);
  answer = point;
  return true;
}

// ---- COrvexGetObject

void COrvexGetObject::EnablePreSelect(bool enable, bool ignore_unacceptable) {
  m_preselect = enable;
  m_ignore_unacceptable = ignore_unacceptable;
}

const COrvexObject* COrvexGetObject::Object(int index) const {
  if (index < 0 || index >= ObjectCount()) return nullptr;
  return m_objects[static_cast<std::size_t>(index)];
}

COrvexGet::result COrvexGetObject::GetObjects(int minimum, int maximum) {
  m_minimum = minimum < 0 ? 0 : minimum;
  m_maximum = maximum;
  m_objects.clear();
  if (m_preselect) {
    if (const COrvexDoc* doc = OrvexApp().ActiveDoc()) {
      COrvexObjectIterator it(*doc);
      it.IncludeLights();
      bool refused = false;
      std::vector<const COrvexObject*> selected;
      for (const COrvexObject* object = it.First(); object != nullptr; object = it.Next()) {
        if (!object->IsSelected()) continue;
        if ((static_cast<unsigned int>(object->ObjectType()) & m_filter) == 0) {
          refused = true;
          continue;
        }
        selected.push_back(object);
      }
      const bool fits = !selected.empty() && static_cast<int>(selected.size()) >= m_minimum &&
                        (m_maximum == 0 || static_cast<int>(selected.size()) <= m_maximum);
      if (fits && (!refused || m_ignore_unacceptable)) {
        m_objects = selected;
        return COrvexGet::object;
      }
    }
  }
  // A getter given no prompt still says what it asks for.
  if (*CommandPrompt() == L'\0') SetCommandPrompt(m_maximum == 1 ? L"Select object" : L"Select objects");
  for (;;) {
    const result answer = Ask(static_cast<int>(orvex::UserQuestionKind::Object));
    // Enter after the objects picked ends the picking.
    if (answer == nothing && ObjectCount() > 0 && ObjectCount() >= m_minimum) {
      SetResult(COrvexGet::object);
      return COrvexGet::object;
    }
    if (answer != COrvexGet::object) return answer;
    if (m_maximum != 0 && ObjectCount() >= m_maximum) return answer;
  }
}

bool COrvexGetObject::Accept(const std::wstring& word, result& answer, std::wstring& refusal) {
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) {
    refusal = L"There is no document.";
    return false;
  }
  XG_UUID id;
  const bool by_id = XG_UuidFromString(word.c_str(), id);
  const COrvexObject* found = nullptr;
  COrvexObjectIterator it(*doc);
  it.IncludeLights();
  for (const COrvexObject* candidate = it.First(); candidate != nullptr; candidate = it.Next()) {
    if (by_id ? candidate->ModelObjectId() == id : candidate->Attributes().Name() == word.c_str()) {
      found = candidate;
      break;
    }
  }
  if (found == nullptr) {
    refusal = L"No object is named " + word + L".";
    return false;
  }
  if ((static_cast<unsigned int>(found->ObjectType()) & m_filter) == 0) {
    refusal = L"The object " + word + L" is not of a kind this command takes.";
    return false;
  }
  for (const COrvexObject* picked : m_objects) {
    if (picked == found) {
      refusal = L"The object " + word + L" is picked already.";
      return false;
    }
  }
  m_objects.push_back(found);
  answer = object;
  return true;
}

bool COrvexGetObject::AcceptDefault(result& answer) {
  // Enter ends the picking once enough objects are picked.
  if (ObjectCount() == 0 || ObjectCount() < m_minimum) return false;
  answer = nothing;
  return true;
}

// ---- COrvexGetView

COrvexGet::result COrvexGetView::GetView() {
  m_view = nullptr;
  return Ask(static_cast<int>(orvex::UserQuestionKind::String));
}

bool COrvexGetView::Accept(const std::wstring& word, result& answer, std::wstring& refusal) {
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc != nullptr) {
    XG_SimpleArray<COrvexView*> views;
    doc->GetViewList(views, true, true);
    for (int i = 0; i < views.Count(); ++i) {
      if (orvex::CompareNoCase(views[i]->MainViewport().Name().Array(), word.c_str()) == 0) {
        m_view = views[i];
        answer = view;
        return true;
      }
    }
  }
  refusal = L"No view is named " + word + L".";
  return false;
}

bool COrvexGetView::AcceptDefault(result& answer) {
  COrvexView* active = OrvexApp().ActiveView();
  if (active == nullptr) return false;
  m_view = active;
  answer = view;
  return true;
}

// ---- COrvexGetColor

void COrvexGetColor::SetDefaultColor(const XG_Color& color) {
  m_has_default = true;
  m_default = color;
}

COrvexGet::result COrvexGetColor::GetColor() {
  return Ask(static_cast<int>(orvex::UserQuestionKind::String));
}

bool COrvexGetColor::Accept(const std::wstring& word, result& answer, std::wstring& refusal) {
  int channels[3] = {0, 0, 0};
  int count = 0;
  std::size_t start = 0;
  bool fits = true;
  for (;;) {
    const std::size_t comma = word.find(L',', start);
    double number = 0.0;
    // A channel out of range is refused rather than clamped: 256 is a typing slip.
    if (count == 3 || !ParseNumber(word.substr(start, comma - start), number) ||
        number != std::floor(number) || number < 0.0 || number > 255.0) {
      fits = false;
      break;
    }
    channels[count++] = static_cast<int>(number);
    if (comma == std::wstring::npos) break;
    start = comma + 1;
  }
  if (!fits || count != 3) {
    refusal = L"Not a colour (R,G,B with each from 0 to 255): " + word;
    return false;
  }
  m_color = XG_Color(channels[0], channels[1], channels[2]);
  answer = color;
  return true;
}

bool COrvexGetColor::AcceptDefault(result& answer) {
  if (!m_has_default) return false;
  m_color = m_default;
  answer = color;
  return true;
}
