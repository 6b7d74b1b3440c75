// The entity event watcher's transform steps: what the host's Move, Drag,
// Scale and Rotate commands mean for the animation. The watcher's other
// steps are in CMarloEntityEventWatcher.cpp, which calls these.

#include <COrvexApp.h>
#include <COrvexLight.h>
#include <COrvexLightTable.h>
#include <COrvexPointObject.h>
#include <XG_BoundingBox.h>

#include <initializer_list>

#include "CMarloDocument.h"
#include "CMarloLight.h"
#include "CMarloSmartObject.h"
#include "IMarloDocumentProperties.h"
#include "model/CMarloObjectProperties.h"
#include "model/CMarloSolidEntityWrapper.h"
#include "shell/CMarloEntityEventWatcher.h"

namespace {

// The product's own commands that take over a host Scale or Rotate in
// animate mode, and how long the host command runs before they do.
constexpr const wchar_t* kProductScaleCommand = L"MarloScale";
constexpr const wchar_t* kProductRotateCommand = L"MarloRotate";
constexpr UINT kHandOverDelayMs = 500;

// Set while a light move is keyed: keying a light rewrites it, and the light
// table would tell of that change again.
bool g_lightMoveRunning = false;

// English command names compare without regard to case.
bool IsCommand(const COrvexCommand& command, std::initializer_list<const wchar_t*> names) {
  const CZVKString english(command.EnglishCommandName());
  for (const wchar_t* name : names) {
    if (english.EqualsNoCase(name)) return true;
  }
  return false;
}

bool IsMoveCommand(const COrvexCommand& command) { return IsCommand(command, {L"Move", L"Drag"}); }

bool IsScaleCommand(const COrvexCommand& command) {
  return IsCommand(command, {L"Scale2D", L"Scale1D", L"ScaleNU", L"Scale"});
}

bool IsRotateCommand(const COrvexCommand& command) {
  return IsCommand(command, {L"Rotate", L"Rotate3d"});
}

}  // namespace

void CMarloEntityEventWatcher::TransformCommandBegins(const COrvexCommand& command,
                                                      const COrvexCommandContext& context) {
  const bool move = IsMoveCommand(command);
  const bool scale = !move && IsScaleCommand(command);
  const bool rotate = !move && !scale && IsRotateCommand(command);
  if (!move && !scale && !rotate) return;

  Marlo2SDK::CMarloDocument document;
  Marlo2SDK::IMarloDocumentProperties* properties = document.DocumentProperties();
  const bool animate = properties != nullptr && properties->AnimateMode();

  if (move) {
    m_movePending = true;
    COrvexDoc* doc = context.Document();
    if (doc == nullptr) doc = OrvexApp().ActiveDoc();
    if (doc != nullptr) {
      m_moveHandler.Classify(*doc);
    } else {
      m_moveHandler.Reset();
    }
    m_plainTransform.Reset();
    return;
  }
  if (scale) {
    if (animate) {
      m_deferredCommand = kProductScaleCommand;
      CZVKTimer::Start(kHandOverDelayMs);
    } else if (IsCommand(command, {L"Scale1D"})) {
      m_scalePending = true;
    }
    return;
  }
  if (animate) {
    m_deferredCommand = kProductRotateCommand;
    CZVKTimer::Start(kHandOverDelayMs);
  } else {
    m_rotatePending = true;
    m_plainTransform.Reset();
  }
}

void CMarloEntityEventWatcher::TransformCommandEnds(const COrvexCommand& command,
                                                    const COrvexCommandContext& context) {
  COrvexDoc* doc = context.Document();
  if (m_movePending && IsMoveCommand(command)) {
    m_movePending = false;
    if (m_moveHandler.Mode() == CMarloMoveEntityHandler::kProxy) {
      m_moveHandler.CreateProxy();
    } else if (m_moveHandler.Mode() == CMarloMoveEntityHandler::kSmartDrag) {
      m_moveHandler.KeyRemaining();
    }
    m_moveHandler.Reset();
    if (doc != nullptr) m_plainTransform.Apply(*doc);
  }
  if (m_scalePending && IsScaleCommand(command)) m_scalePending = false;
  if (m_rotatePending) {
    m_rotatePending = false;
    if (doc != nullptr) m_plainTransform.Apply(*doc);
  }
}

void CMarloEntityEventWatcher::OnObjectTransformed(COrvexDoc& doc, const COrvexObject& oldObject,
                                                   const COrvexObject& newObject) {
  if (!m_movePending && !m_scalePending && !m_rotatePending) return;
  Marlo2SDK::CMarloDocument document;
  Marlo2SDK::IMarloDocumentProperties* properties = document.DocumentProperties();
  if (properties == nullptr || properties->PreviewMode()) return;
  const bool animate = properties->AnimateMode();

  if (m_movePending) {
    if (animate) {
      // A light is keyed by the light step, which hears the same move from
      // the light table with the light's previous settings.
      if (COrvexLight::Cast(&newObject) != nullptr) return;
      Marlo2SDK::CMarloSmartObject entity(&newObject);
      m_moveHandler.OnMoved(entity, doc, oldObject, newObject);
      return;
    }
  } else if (m_scalePending) {
    Marlo2SDK::CMarloSmartObject entity(&newObject);
    if (entity.IsAnimated()) {
      CMarloSolidEntityWrapper::Of(entity).ObjectProperties()->SkipNextUserDataTransform();
    }
    return;
  } else if (animate) {
    return;
  }
  m_plainTransform.AddObject(oldObject, newObject);
}

void CMarloEntityEventWatcher::OnTimer() {
  if (m_deferredCommand.Length() == 0) return;
  CZVKTimer::Stop();
  const CZVKString script = CZVKString(L"!_") + m_deferredCommand;
  // Emptied first: the script ends the running command, whose end may look
  // at the text.
  m_deferredCommand = L"";
  OrvexApp().RunScript(script.AsWide(), 0);
}

void CMarloEntityEventWatcher::LightMoved(const COrvexLightTable& table, int lightIndex,
                                          const XG_Light& oldSettings) {
  if (!m_movePending || g_lightMoveRunning) return;
  Marlo2SDK::CMarloDocument document;
  Marlo2SDK::IMarloDocumentProperties* properties = document.DocumentProperties();
  if (properties == nullptr || !properties->AnimateMode() || properties->PreviewMode()) return;

  COrvexDoc& doc = table.Document();
  const COrvexLight& light = table[lightIndex];
  const COrvexObject* lightObject = doc.LookupObject(light.Attributes().ObjectId());
  if (lightObject == nullptr) return;

  g_lightMoveRunning = true;
  // The light's place before the move, as an object the handler can measure.
  // It carries none of the light's data: that data has already moved.
  const COrvexPointObject before(oldSettings.BoundingBox().Center());
  Marlo2SDK::CMarloLight entity(COrvexLight::Cast(lightObject));
  m_moveHandler.OnMoved(entity, doc, before, *lightObject);
  g_lightMoveRunning = false;
}
