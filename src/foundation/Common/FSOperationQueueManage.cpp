/*
 * Hands out one shared queue manager, built on the first call.
 */
#include "foundation/Common/FSOperationQueueManage.h"

FSOperationQueueManage *FSOperationQueueManage::defaultCenter()
{
    static FSOperationQueueManage *shared = new FSOperationQueueManage;
    return shared;
}
