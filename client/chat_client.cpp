#include "client/chat_client.h"

#include "client/doubao_endpoints.h"

namespace rg_Quorvane_MingLingJi {

rg_QuorvaneWenZhangGaiXieLei::rg_QuorvaneWenZhangGaiXieLei() { LoadDoubaoEndpointFile(); }

}  // namespace rg_Quorvane_MingLingJi
