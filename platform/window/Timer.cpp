/*
 * Registers a timer for its own lifetime; its owner must outlive it.
 */
#include "platform/Timer.h"

#include "EventLoopSide.h"

namespace yb {

TTimer::TTimer(TForm& owner) : owner_(owner) { EventLoopSide::TimerAdded(owner_, this); }

TTimer::~TTimer() { EventLoopSide::TimerRemoved(owner_, this); }

}  // namespace yb
