// Making a parser by class name. Every parser class is included here, so that each is linked
// into the program and registered whenever a parser can be named at run time; a new parser
// class adds its header to this list.
#include "forum/parsers/BBSHtmlParser.h"

#include "forum/parsers/BBSContentJSONParser.h"
#include "forum/parsers/BBSContentParser.h"
#include "forum/parsers/BBSCustomParser.h"
#include "forum/parsers/BBSIndexParser.h"
#include "forum/parsers/BBSJSONParser.h"
#include "forum/parsers/BBSPostThreadParser.h"
#include "forum/parsers/BBSReplyThreadParser.h"
#include "forum/parsers/BBSSearchCustomParser.h"
#include "forum/parsers/BBSSearchJSONParser.h"
#include "forum/parsers/BBSSearchParser.h"
#include "forum/parsers/BBSTopicJSONParser.h"
#include "forum/parsers/BBSTopicParser.h"
#include "forum/parsers/BaiduSearchTopicParser.h"
#include "forum/parsers/morlaMsgBBSTopicParser.h"
#include "forum/parsers/morlanBBSSearchParser.h"
#include "forum/parsers/morlanContentParser.h"
#include "forum/parsers/morlanHotIndexParser.h"
#include "forum/parsers/morlanHotTopicParser.h"
#include "forum/parsers/morlanIndexParser.h"
#include "forum/parsers/morlanNewFocusTopicParser.h"
#include "forum/parsers/morlanNewHotParser.h"
#include "forum/parsers/morlanNewStyleHotParser.h"
#include "forum/parsers/morlanPostThreadParser.h"
#include "forum/parsers/morlanSelfIndexParser.h"
#include "forum/parsers/morlanSysMsgTopicParser.h"
#include "forum/parsers/morlanTopicFocus.h"
#include "forum/parsers/morlanTopicParser.h"
#include "forum/parsers/morlanUserCenterTopicParser.h"
#include "forum/parsers/morlanUserCollectTopicParser.h"

std::shared_ptr<BBSHtmlParser> BBSHtmlParser::initWithGBKDataOfClass(const QString &className, const QByteArray &data,
                                                                     const QString &declaredCharset)
{
    const auto parser = BBSParserRegistry::create(className);
    if (!parser || !parser->readGBKData(data, declaredCharset))
        return nullptr;
    return parser;
}
