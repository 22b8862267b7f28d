// Anchor of the game library: the game's folders add their components beside it.
namespace fy::game {
const char* LibraryName() { return "forgeyard"; }
}  // namespace fy::game
