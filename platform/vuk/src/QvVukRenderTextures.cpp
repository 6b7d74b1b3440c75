// The kit's textures as the host's renderer samples them: a material
// content's first texture child, through an evaluator made for the render.

#include <COrvexDoc.h>
#include <OrvexRenderTextures.h>

#include <algorithm>
#include <memory>

#include "CQvVukColor.h"
#include "CQvVukContent.h"
#include "CQvVukTexture.h"
#include "CQvVukTextureEvaluator.h"

namespace {

class EvaluatorSampler : public COrvexRenderTextureSampler {
 public:
  explicit EvaluatorSampler(std::unique_ptr<CQvVukTextureEvaluator> evaluator)
      : m_evaluator(std::move(evaluator)) {}
  bool Color(double u, double v, float rgba[4]) override {
    CQvVukColor colour;
    if (!m_evaluator->GetColor(XG_3dPoint(u, v, 0.0), colour)) return false;
    rgba[0] = colour.FRed();
    rgba[1] = colour.FGreen();
    rgba[2] = colour.FBlue();
    rgba[3] = colour.FAlpha();
    return true;
  }
  void Colors(int count, const double* u, const double* v, float (*rgba)[4], bool* has) override {
    for (int start = 0; start < count; start += kPiece) {
      const int n = std::min(kPiece, count - start);
      for (int i = 0; i < n; ++i) m_points[i] = XG_3dPoint(u[start + i], v[start + i], 0.0);
      m_evaluator->GetColors(n, m_points.get(), m_colours.get(), has + start);
      for (int i = 0; i < n; ++i) {
        if (!has[start + i]) continue;
        float* out = rgba[start + i];
        out[0] = m_colours[i].FRed();
        out[1] = m_colours[i].FGreen();
        out[2] = m_colours[i].FBlue();
        out[3] = m_colours[i].FAlpha();
      }
    }
  }

 private:
  // The points and colours of one GetColors call, made with the sampler so
  // that nothing is allocated per call (a render asks from one thread).
  static constexpr int kPiece = 256;
  std::unique_ptr<CQvVukTextureEvaluator> m_evaluator;
  std::unique_ptr<XG_3dPoint[]> m_points{new XG_3dPoint[kPiece]};
  std::unique_ptr<CQvVukColor[]> m_colours{new CQvVukColor[kPiece]};
};

class KitTextureSource : public COrvexRenderTextureSource {
 public:
  std::unique_ptr<COrvexRenderTextureSampler> NewSampler(const COrvexDoc& doc,
                                                         const GUID& contentInstanceId) override {
    const CQvVukContent* content = QvVukFindContentInstance(contentInstanceId);
    if (content == nullptr || content->Document() != &doc) return nullptr;
    for (int i = 0; i < content->ChildCount(); ++i) {
      const CQvVukContent* child = content->Child(i);
      if (child->Kind() != L"texture") continue;
      // The first texture child maps, or nothing does.
      const auto* texture = dynamic_cast<const CQvVukTexture*>(child);
      std::unique_ptr<CQvVukTextureEvaluator> evaluator(
          texture != nullptr ? texture->NewTextureEvaluator() : nullptr);
      if (evaluator == nullptr) return nullptr;
      return std::make_unique<EvaluatorSampler>(std::move(evaluator));
    }
    return nullptr;
  }
};

// Handed to the host's renderer while the kit is loaded.
struct Installed {
  Installed() { OrvexSetRenderTextureSource(&source); }
  ~Installed() {
    if (OrvexRenderTextureSource() == &source) OrvexSetRenderTextureSource(nullptr);
  }
  KitTextureSource source;
};
Installed g_installed;

}  // namespace
