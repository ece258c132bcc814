/*
 * Gives the one process-wide Activity, created on first use.
 */
#include "services/activity.h"

Activity& Activity::instance()
{
    static Activity activity;
    return activity;
}
