/*
 * Turns its object toward the camera and reloads the active scene on request. Both level methods
 * go through LevelManager first and then load the scene that is already active, so what changes
 * between levels is the level state and not the scene index.
 */
#include "core/UIManager.h"

#include "core/LevelManager.h"
#include "core/SceneInstance.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"

namespace fy {

void UIManager::Awake() { instance = this; }

void UIManager::Start() { uiRefs = UIRefs::Find(); }

void UIManager::Update() {
  if (Camera* cam = Camera::main()) transform().LookAt(cam->transform().position());
}

void UIManager::LoadNextLevel() {
  // A missing LevelManager costs only the level change: an error is logged and the reload below
  // still happens.
  if (LevelManager* levels =
          SceneInstance<LevelManager>("UIManager: ", "LevelManager", "; reloading without advancing the level"))
    levels->IncreaseLevel();
  SceneManager& scenes = world().scenes();
  scenes.LoadScene(scenes.activeIndex());
}

void UIManager::RestartLevel() {
  if (LevelManager* levels =
          SceneInstance<LevelManager>("UIManager: ", "LevelManager", "; reloading without saving the level"))
    levels->SaveLevelProgress();
  SceneManager& scenes = world().scenes();
  scenes.LoadScene(scenes.activeIndex());
}

}  // namespace fy
