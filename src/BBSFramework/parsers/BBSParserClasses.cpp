// Making a parser by class name. Every parser class is included here, so that each is linked
// into the program and registered whenever a parser can be named at run time; a new parser
// class adds its header to this list.
#include "BBSHtmlParser.h"

#include "BBSContentJSONParser.h"
#include "BBSContentParser.h"
#include "BBSCustomParser.h"
#include "BBSIndexParser.h"
#include "BBSJSONParser.h"
#include "BBSPostThreadParser.h"
#include "BBSReplyThreadParser.h"
#include "BBSSearchCustomParser.h"
#include "BBSSearchJSONParser.h"
#include "BBSSearchParser.h"
#include "BBSTopicJSONParser.h"
#include "BBSTopicParser.h"
#include "BaiduSearchTopicParser.h"
#include "morlaMsgBBSTopicParser.h"
#include "morlanBBSSearchParser.h"
#include "morlanContentParser.h"
#include "morlanHotIndexParser.h"
#include "morlanHotTopicParser.h"
#include "morlanIndexParser.h"
#include "morlanNewFocusTopicParser.h"
#include "morlanNewHotParser.h"
#include "morlanNewStyleHotParser.h"
#include "morlanPostThreadParser.h"
#include "morlanSelfIndexParser.h"
#include "morlanSysMsgTopicParser.h"
#include "morlanTopicFocus.h"
#include "morlanTopicParser.h"
#include "morlanUserCenterTopicParser.h"
#include "morlanUserCollectTopicParser.h"

std::shared_ptr<BBSHtmlParser> BBSHtmlParser::initWithGBKDataOfClass(const QString &className, const QByteArray &data,
                                                                     const QString &declaredCharset)
{
    const auto parser = BBSParserRegistry::create(className);
    if (!parser || !parser->readGBKData(data, declaredCharset))
        return nullptr;
    return parser;
}
