# Writes the twelve pages of the sample forum's long thread (UTF-8 sources; the sample forum serves
# them as GBK) and the records a thread page parser must find in them. The replies are drawn from
# fixed phrase pools by a seeded generator, so the pages are the same on every run.
#   python3 make_long_thread.py tools/sample-forum/site/bbs.molan.test tests/data/thread/long-thread-expected.json
#
# Shape: 25 posts a page (the owner's opening post and 24 replies on page 1), 19 on the last page;
# pictures with a lazy "original" address and with only "src"; quotes; one poster answering twice
# on page 1; the owner answering on every page but page 5.
import json, os, random, sys

OUT = sys.argv[1]
BOARD = "free"
TID = "4508816"
TITLE = "【连载】冬夜书单：一个月一本书，读完一起聊（每页一个月，欢迎跟帖推荐）"
OWNER = ("书灯下的猫", "6108")
USERS = [
    ("北窗听雪", "2048"), ("小满", "3090"), ("老街修车铺", "4411"), ("书虫阿九", "5120"),
    ("半盏清茶", "7302"), ("江南烟雨客", "8117"), ("夜读的鱼", "9025"), ("青灯有味", "10331"),
    ("纸短情长", "11408"), ("梧桐细雨", "12576"), ("一只闲云", "13690"), ("借书不还", "14723"),
    ("暮色四合", "15864"), ("木心的读者", "16902"), ("冬日暖阳", "17045"), ("慢慢走", "18230"),
    ("雪落无声", "19377"), ("南方有嘉木", "20418"), ("旧书摊主", "21596"), ("听风的人", "22683"),
    ("橘子汽水", "23711"), ("晚来天欲雪", "24809"), ("山野闲人", "25940"), ("豆瓣酱", "26052"),
    ("灯火阑珊", "27163"), ("不二书生", "28274"),
]
TWICE_ON_PAGE_1 = USERS[1]
PAGES = 12
PER_PAGE = [25] * (PAGES - 1) + [19]
NO_OWNER_PAGE = 5
VIEWS = 48217
REPLIES = sum(PER_PAGE) - 1
PHOTO = "http://photo.molan.test/thread/2026/winter"
FACE = "http://bbs.molan.test/images/face"

rng = random.Random(20261212)

BOOKS = ["《边城》", "《雪国》", "《围城》", "《呼兰河传》", "《额尔古纳河右岸》", "《百年孤独》", "《瓦尔登湖》",
         "《人间词话》", "《浮生六记》", "《平凡的世界》", "《月亮与六便士》", "《万物静默如谜》", "《草房子》",
         "《城南旧事》", "《白鹿原》", "《红楼梦》", "《活着》", "《夜航西飞》"]
OPENINGS = ["这本我去年冬天读过，", "刚从图书馆借到，", "推荐一下", "看到楼主的书单想起", "同意楼上，",
            "一直放在书架上没读完的", "朋友送的", "地铁上断断续续读完了"]
MIDDLES = ["适合在暖气房里慢慢看", "读到一半就想出门看雪", "文字很干净，一晚上能看五十页", "里面写的冬天特别真实",
           "前面有点慢，后面越来越好看", "每一章都短，睡前刚好读一节", "翻译版本挑过，建议找老版本",
           "人物写得好，合上书还会想起他们"]
ENDINGS = ["。", "，强烈推荐。", "，楼主可以加进书单。", "，就是有点伤感。", "！", "，值得一读再读。"]
OWNER_LINES = ["谢谢推荐，已经记下来了，下个月考虑。", "这本我也喜欢，书单里有它的位置。",
               "好问题，我回头把版本信息补在楼顶。", "晚上更新这个月的读后感，大家别急。",
               "读到这里的朋友可以说说自己的进度。", "这个月的书快读完了，下一页换新书。"]


def pic_original(name, caption=None):
    cap = ' title="%s"' % caption if caption else ""
    return ('<img src="http://bbs.molan.test/images/loading.gif" original="%s/%s" class="lazy" '
            'width="600"%s><br>' % (PHOTO, name, cap))


def pic_src(name):
    return '<img src="%s/%s" alt="">' % (PHOTO, name)


def smile(n):
    return '<img src="%s/%02d.gif" class="smile">' % (FACE, n)


def quote(user, when, text):
    return ('<div class="quote"><div class="quote-head">@%s %s</div>'
            '<div class="quote-text">%s</div></div>' % (user, when, text))


def sentence():
    return rng.choice(OPENINGS) + rng.choice(BOOKS) + rng.choice(MIDDLES) + rng.choice(ENDINGS)


OWNER_BODY = (
    "　　冬天夜长，给自己定个小目标：十二个月，每月读一本书，每一页聊一个月的书。"
    "书单不固定，大家推荐得好就换进来。<br>"
    + pic_original("booklist-cover.jpg", "这个冬天的书堆")
    + "　　第一个月先读" + BOOKS[0] + "，薄薄一本，一个周末就能读完。<br>"
    + pic_src("desk-lamp.jpg") + "<br>"
    + "　　跟帖请写上书名，最好说说为什么推荐 " + smile(12)
)


def when(i):
    # replies about every 3 hours 7 minutes from December 1st, 21:40
    minutes = 21 * 60 + 40 + i * 187
    day = 1 + minutes // (24 * 60)
    month = 12
    if day > 31:
        day -= 31
        month = 1
    minutes %= 24 * 60
    year = 2026 if month == 12 else 2027
    return "%d-%02d-%02d %02d:%02d:%02d" % (year, month, day, minutes // 60, minutes % 60, (i * 17) % 60)


def reply_body(idx, page_no, previous):
    """A reply and its own words: text, sometimes with a picture (either form), a smiley or a quote."""
    words = sentence()
    body = words
    roll = rng.random()
    if roll < 0.10:
        body += "<br>" + pic_original("reader-%03d.jpg" % idx)
    elif roll < 0.18:
        body += "<br>" + pic_src("shelf-%03d.jpg" % idx)
    elif roll < 0.30 and previous:
        user, date, text = previous
        body = quote(user, date, text) + body
    elif roll < 0.40:
        body += smile(rng.randint(1, 24))
    return body, words


def post_item(user, date, body, floor, reply_id):
    name, uid = user
    label = "楼主" if user == OWNER else "作者"
    return f'''
<div class="atl-item" _host="{name}" id="{floor}" replyid="{reply_id}" js_username="{name}" js_restime="{date}">
  <div class="atl-head">
    <div class="atl-head-reply"></div>
    <div class="atl-info">
      <span>{label}：<a href="http://my.molan.test/{uid}" target="_blank" class="js-vip-check" uid="{uid}" uname="{name}">{name}</a> </span>
      <span>时间：{date}</span>
    </div>
  </div>
  <div class="atl-content">
    <div class="atl-con-hd clearfix"><div class="atl-con-hd-l"></div><div class="atl-con-hd-r"></div></div>
    <div class="atl-con-bd clearfix">
      <div class="bbs-content">
        {body}
      </div>
      <div class="atl-reply"><span class="atl-floor">{floor}楼</span> <a class="reportme" href="javascript:void(0);">举报</a> | <a class="a-link-2 replytop" href="#fabu_anchor">回复</a></div>
    </div>
  </div>
</div>'''


def owner_item(body):
    return f'''
<div class="atl-item host-item">
  <div class="atl-content">
    <div class="atl-con-hd clearfix"><div class="atl-con-hd-l"></div><div class="atl-con-hd-r"></div></div>
    <div class="atl-con-bd clearfix">
      <div class="bbs-content clearfix">
        {body}
      </div>
      <div id="alt_action" class="clearfix"></div>
    </div>
  </div>
</div>'''


def page_links(page, total):
    # the forum's window: first page, two either side of the current one, last page
    parts = []
    if page > 1:
        parts.append(f'<a href="/post-{BOARD}-{TID}-{page-1}.shtml">上页</a>')
    shown = sorted({1, total} | set(range(max(1, page - 2), min(total, page + 2) + 1)))
    last = 0
    for n in shown:
        if n > last + 1:
            parts.append("<span>…</span>")
        parts.append(f'<strong>{n}</strong>' if n == page else f'<a href="/post-{BOARD}-{TID}-{n}.shtml">{n}</a>')
        last = n
    if page < total:
        parts.append(f'<a href="/post-{BOARD}-{TID}-{page+1}.shtml" class="js-keyboard-next">下页</a>')
    return "\n      ".join(parts)


def page(n, total, items):
    return f'''<!DOCTYPE html>
<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=gbk">
<title>{TITLE}_杂谈_墨岚论坛</title>
<meta name="keywords" content="书单,冬天,读书">
<link rel="stylesheet" href="http://static.molan.test/css/bbs/post.css">
<script type="text/javascript">var bbsGlobal = {{ item: "{BOARD}", artId: {TID}, page: {n} }};</script>
</head>
<body>
<div id="header"><a href="http://bbs.molan.test/" class="logo">墨岚论坛</a>
  <div class="nav"><a href="http://bbs.molan.test/list-{BOARD}-1.shtml">杂谈</a></div>
</div>
<div id="main">
<div id="doc" class="main-wrap">
<div class="atl-head" id="post_head">
  <h1 class="atl-title"><span class="s_title"><span>{TITLE}</span></span></h1>
  <div class="atl-menu clearfix js-bbs-act" js_blockid="{BOARD}" js_postid="{TID}" js_activityurl="http://bbs.molan.test/post-{BOARD}-{TID}-1.shtml" js_title="{TITLE}" _host="{OWNER[1]}" js_activityusername="{OWNER[0]}" js_posttime="1796130600000" js_appid="bbs" js_clickcount="{VIEWS}" js_replycount="{REPLIES}">
    <div class="atl-info">
      <span>楼主：<a href="http://my.molan.test/{OWNER[1]}" target="_blank" class="js-vip-check" uid="{OWNER[1]}" uname="{OWNER[0]}">{OWNER[0]}</a> </span>
      <span>时间：{OWNER_DATE}</span>
      <span>点击：{VIEWS}</span>
      <span>回复：{REPLIES}</span>
    </div>
    <div class="atl-location clearfix"><a href="#fabu_anchor" class="a-link">回复</a> <a href="javascript:void(0)" class="a-link js-only-host">只看楼主</a></div>
  </div>
</div>
<div class="atl-pages">
  <form method="get" action="" onsubmit="return goPage(this,'{BOARD}',{TID},{total});">
      {page_links(n, total)}
      到<input type="text" class="pagetxt" name="page" size="4">页 <button type="submit" class="pagebtn">确定</button>
  </form>
</div>
<div class="atl-main">
{''.join(items)}
</div>
<div class="atl-pages host-pages">
  <form method="get" action="" onsubmit="return goPage(this,'{BOARD}',{TID},{total});">
      {page_links(n, total)}
  </form>
</div>
<a name="fabu_anchor"></a>
<div class="atl-reply-form" id="reply_box">
  <form id="replyForm" action="/api?method=bbs.ice.reply" method="post">
    <input type="hidden" name="params.item" value="{BOARD}">
    <input type="hidden" name="params.artId" value="{TID}">
    <textarea name="params.content" rows="6" cols="80"></textarea>
    <button type="submit" class="replybtn">发表回复</button>
  </form>
</div>
</div>
</div>
<div id="footer">墨岚论坛 &copy; 2026 · 本页内容由网友发表，仅代表其个人观点</div>
</body>
</html>
'''


OWNER_DATE = "2026-12-01 21:10:00"


def posters_of_page(n, count):
    """Who writes each reply of page n: the owner once (not on page 5), one poster twice on page 1,
    everyone else at most once a page."""
    others = [u for u in USERS if u != TWICE_ON_PAGE_1]
    rng.shuffle(others)
    chosen = others[:count]
    if n == 1:
        chosen[2] = TWICE_ON_PAGE_1
        chosen[9] = TWICE_ON_PAGE_1
    if n != NO_OWNER_PAGE:
        chosen[rng.choice([i for i in range(3, count) if i != 9])] = OWNER
    return chosen


expected = {"title": TITLE, "views": VIEWS, "replies": REPLIES, "totalPage": PAGES, "pages": []}
idx = 0
floor = 1
previous = None
for n in range(1, PAGES + 1):
    items = []
    record = {"currentPage": n, "posts": [], "owner": None}
    replies = PER_PAGE[n - 1]
    if n == 1:
        record["owner"] = {"name": OWNER[0], "uid": OWNER[1], "date": OWNER_DATE}
        items.append(owner_item(OWNER_BODY))
        replies -= 1
    for user in posters_of_page(n, replies):
        date = when(idx)
        if user == OWNER:
            body, words = rng.choice(OWNER_LINES), None
        else:
            body, words = reply_body(idx, n, previous)
        items.append(post_item(user, date, body, floor + 1, 31800000 + idx * 11))
        record["posts"].append({"name": user[0], "uid": user[1], "date": date})
        if words:
            previous = (user[0], date, words)
        idx += 1
        floor += 1
    with open(os.path.join(OUT, f"post-{BOARD}-{TID}-{n}.shtml"), "w", encoding="utf-8") as f:
        f.write(page(n, PAGES, items))
    expected["pages"].append(record)
if len(sys.argv) > 2:
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        json.dump(expected, f, ensure_ascii=False, indent=1)
print("replies written", idx)
