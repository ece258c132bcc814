/*
 * Hands out the one CActivity, built on the first call and kept until the process exits.
 */
#include "app/activity.h"

CActivity& CActivity::instance()
{
    static CActivity activity;
    return activity;
}
