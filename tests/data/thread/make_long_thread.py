# Writes the twelve pages of the sample forum's long thread (UTF-8 sources; the sample forum serves
# them as GBK) and the records a thread page parser must find in them. The replies are drawn from
# fixed phrase pools by a seeded generator, so the pages are the same on every run.
#   python3 make_long_thread.py tools/sample-forum/site/bbs.molan.test tests/data/thread/long-thread-expected.json
#
# Shape: 25 posts a page (the owner's opening post and 24 replies on page 1), 19 on the last page;
# pictures with a lazy "original" address and with only "src"; quotes; one poster answering twice
# on page 1; the owner answering on every page but page 5. The floors have gaps (deleted posts),
# some replies came from a client and some carry comments (drawn apart from the posts). The records
# hold every post's name, user id, time, floor, reply id and body as the page writes it.
import json, os, random, sys

from thread_page_html import ReplyExtras, ThreadPages, quote, smile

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


OWNER_DATE = "2026-12-01 21:10:00"
thread = ThreadPages(BOARD, "杂谈", TID, TITLE, "书单,冬天,读书", OWNER, PHOTO,
                     owner_date=OWNER_DATE, post_time_ms=1796130600000, views=VIEWS, replies=REPLIES, year=2026)
pic_original, pic_src = thread.pic_original, thread.pic_src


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
extras = ReplyExtras(20261213, USERS)
idx = 0
previous = None
owner_posts = PAGES - 1 + 1   # an answer on every page but one, and the opening post
for n in range(1, PAGES + 1):
    rows = []
    record = {"currentPage": n, "posts": [], "owner": None}
    owner_row = None
    replies = PER_PAGE[n - 1]
    if n == 1:
        record["owner"] = {"name": OWNER[0], "uid": OWNER[1], "date": OWNER_DATE, "replyId": "0", "body": OWNER_BODY}
        owner_row = thread.owner_item(OWNER_BODY, owner_posts)
        replies -= 1
    for user in posters_of_page(n, replies):
        date = when(idx)
        if user == OWNER:
            body, words = rng.choice(OWNER_LINES), None
        else:
            body, words = reply_body(idx, n, previous)
        floor = extras.next_floor()
        reply_id = 31800000 + floor * 11
        rows.append(thread.post_item(user, date, body, floor, reply_id,
                                     client=extras.client(), comments=extras.comments(date)))
        record["posts"].append({"name": user[0], "uid": user[1], "date": date, "floor": str(floor),
                                "replyId": str(reply_id), "body": body})
        if words:
            previous = (user[0], date, words)
        idx += 1
    with open(os.path.join(OUT, f"post-{BOARD}-{TID}-{n}.shtml"), "w", encoding="utf-8") as f:
        f.write(thread.page(n, PAGES, rows, owner_row))
    expected["pages"].append(record)
if len(sys.argv) > 2:
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        json.dump(expected, f, ensure_ascii=False, indent=1)
print("replies written", idx)
