#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Math.h"

namespace fy {

/// How a texture repeats past its 0..1 coordinates.
enum class TextureWrap { Repeat, Clamp };

/// Surface data the view draws with: a colour, named parameters and a main texture.
/// Plain value type; renderers share one through std::shared_ptr<Material> until one asks
/// for its own copy (Renderer::material()).
class Material {
 public:
  Material() = default;
  explicit Material(std::string materialName, Color c = Color::White()) : name(std::move(materialName)), color(c) {}

  std::string name;
  Color color = Color::White();
  /// Name of the main texture ("" for none).
  std::string mainTexture;
  /// Offset of the main texture in texture coordinates (scrolling belts move this).
  Vec2 mainTextureOffset{0, 0};
  /// Repeats of the main texture across the surface.
  Vec2 mainTextureScale{1, 1};
  TextureWrap wrapMode = TextureWrap::Repeat;
  /// Name of the shader the view picks ("Standard" unless content says).
  std::string shader = "Standard";

  /// Named parameters; a missing name reads as zero (or white for colours).
  void SetFloat(std::string_view key, float v) { floats_[std::string(key)] = v; }
  float GetFloat(std::string_view key) const;
  void SetInt(std::string_view key, int v) { ints_[std::string(key)] = v; }
  int GetInt(std::string_view key) const;
  void SetVector(std::string_view key, const Vec4& v) { vectors_[std::string(key)] = v; }
  Vec4 GetVector(std::string_view key) const;
  void SetColor(std::string_view key, const Color& c) { colors_[std::string(key)] = c; }
  Color GetColor(std::string_view key) const;
  /// True when a parameter of any kind has this name.
  bool HasProperty(std::string_view key) const;

  const std::unordered_map<std::string, float>& floats() const { return floats_; }
  const std::unordered_map<std::string, Color>& colors() const { return colors_; }

 private:
  std::unordered_map<std::string, float> floats_;
  std::unordered_map<std::string, int> ints_;
  std::unordered_map<std::string, Vec4> vectors_;
  std::unordered_map<std::string, Color> colors_;
};

/// A new shared material (content's shorthand).
inline std::shared_ptr<Material> MakeMaterial(std::string name, Color color = Color::White()) {
  return std::make_shared<Material>(std::move(name), color);
}

}  // namespace fy
