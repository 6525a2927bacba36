#pragma once

#include "platform/DelegateRef.h"
#include "screens/shell/BaseModalViewControllerDelegate.h"

class ViewController;

// A modal screen asks to go: its dismissal delegate hears "will", then "did". The delegate does
// the dismissing, so "did" is skipped when "will" already destroyed the screen or cleared the
// delegate.
void tellModalDismissal(ViewController *controller, const DelegateRef<BaseModalViewControllerDelegate> &delegate);
