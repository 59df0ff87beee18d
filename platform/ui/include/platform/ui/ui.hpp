#pragma once
// The framework in one include: application, entities, windows, elements and desktop services.

#include "platform/ui/anchored.hpp"
#include "platform/ui/animation.hpp"
#include "platform/ui/app.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/deferred.hpp"
#include "platform/ui/desktop.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/list.hpp"
#include "platform/ui/media_elements.hpp"
#include "platform/ui/window.hpp"
#include "platform/ui/window_chrome.hpp"
