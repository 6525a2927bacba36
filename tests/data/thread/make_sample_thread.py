# Writes the three pages of the sample thread of the sample forum (UTF-8 sources; the sample forum
# serves them as GBK) and the records a thread page parser must find in them: every post's name,
# user id, time, floor, reply id and body as the page writes it. The floors have gaps (deleted
# posts), some replies came from a client and some carry comments; the first two replies keep
# floors 1 and 2 (reply ids 27300000 and 27300007), where the tests put their bodies.
#   python3 make_sample_thread.py tools/sample-forum/site/bbs.molan.test tests/data/thread/sample-thread-expected.json
import html, os, sys

from thread_page_html import ReplyExtras, ThreadPages, quote, smile

OUT = sys.argv[1]
BOARD = "travel"
TID = "4512378"
TITLE = "【原创】五一骑行环西湖，顺便拍了点照片（多图，附路线和视频）"
OWNER = ("山间听雨", "4512")
USERS = [
    ("晴川阁下", "88231"), ("骑行的阿木", "30918"), ("西子湖畔", "71205"), ("老猫不吃鱼", "15532"),
    ("南山南", "62017"), ("一叶知秋", "39904"), ("咖啡加糖", "27781"), ("风过留痕", "90316"),
    ("小鹿乱撞", "54420"), ("断桥残雪", "66102"), ("钱塘潮生", "12877"), ("苏堤春晓", "47719"),
]
PHOTO = "http://photo.molan.test/thread/2024/0501"

thread = ThreadPages(BOARD, "旅游休闲", TID, TITLE, "西湖,骑行,杭州", OWNER, PHOTO,
                     owner_date="2024-05-01 05:31:26", post_time_ms=1714512686000, views=10582, replies=74, year=2024)
pic_original, pic_src = thread.pic_original, thread.pic_src

OWNER_BODY = (
    "　　五一假期没去挤景区，约了两个车友早上五点半出发，沿着西湖骑了一整圈，"
    "又拐去九溪和龙井村，全程大约四十二公里。天气给面子，早上有点雾，九点以后太阳就出来了。<br>"
    "　　先说路线：北山街 → 断桥 → 白堤 → 孤山 → 西泠桥 → 杨公堤 → 九溪烟树 → 龙井村 → 满觉陇 → 南山路 → 湖滨。"
    "早上的北山街几乎没人，骑起来特别舒服。<br>"
    + pic_original("xihu-morning-01.jpg", "清晨的断桥")
    + pic_original("xihu-morning-02.jpg")
    + "　　断桥上拍日出的人比骑车的多，我们推着车走过去的。白堤那段柳树正绿，随手一拍都好看。<br>"
    + pic_src("baidi-willow.jpg") + "<br>"
    + "　　九溪那段是土路加小石子，公路车要慢一点，爆了一次胎，幸好带了备胎。"
    + "龙井村的坡不算长，但是连续上坡还是挺考验腿的 " + smile(12) + "<br>"
    + pic_original("longjing-slope.jpg", "龙井村的坡")
    + "　　路上用运动相机录了一段，剪了两分钟的小视频：<br>"
    + '<script type="text/javascript">jwplayer("ride-player").setup({file:"http://video.molan.test/ride/xihu-ride.mp4",'
      'image:"http://photo.molan.test/thread/2024/0501/ride-cover.jpg",width:"600",height:"340"});</script><br>'
    + "　　去年秋天也走过一次类似的路线，那次的帖子在这里："
    + '<a href="http://bbs.molan.test/post-travel-3398121-1.shtml" target="_blank">秋天的九溪十八涧，骑车慢慢看</a><br>'
    + "　　有问题可以跟帖问，装备、路线、停车的地方都可以聊。<br>"
    + '<a href="http://bbs.molan.test/web/download?from=post" target="_blank">手机上看帖更方便，下载墨岚客户端</a>'
)

REPLIES = [
    "沙发！照片拍得真清楚，断桥那张可以当壁纸了。",
    "五点半出发也太拼了 " + smile(3) + " 我五一在家睡到中午。",
    "九溪那段路我上个月刚走过，石子路确实难骑，建议换宽一点的胎。",
    "请问楼主白堤上能骑车吗？我记得周末人多的时候不让骑。",
    quote("晴川阁下", "2024-05-01 22:14:08", "请问楼主白堤上能骑车吗？") + "早上七点以前人少，推车走一段就行，保安一般不管。",
    "龙井村那个坡我每次都推上去的，楼主厉害。" + smile(21),
    "收藏了，下周末照着走一遍。",
    "拍照用的什么设备？色调很舒服。",
    "相机是老款微单，镜头是 18-55 套头，后期只调了一下曝光。",
    "西湖边早上的雾真的很美，可惜我每次去都是中午。<br>" + pic_src("reader-fog.jpg"),
    "我也贴一段上次骑行录的视频，路线差不多：<br>"
    '<embed class="video" src="http://player.youku.test/player.php/sid/XNjYxMjM0NTY4/v.swf" '
    'allowFullScreen="true" quality="high" width="480" height="400" type="application/x-shockwave-flash">',
    "满觉陇的桂花要等到九月，到时候再骑一次肯定更香。",
    "楼主下次组队叫上我！杭州本地，周末基本有空。",
    "提醒一下，南山路晚上车多，骑车注意安全。",
    "照片里那辆绿色的车是什么牌子？颜色好看。",
    "那是朋友的车，国产的，好像叫风行，具体型号我回头问问。",
    "之前搬运过一个搜狐上的骑行视频，也是环西湖的：<br>"
    '<embed class="video" src="http://share.vrs.sohu.test/my/v.swf&amp;topBar=1&amp;id=6650123&amp;autoplay=false&amp;xuid=pl5517342&amp;from=page" '
    'type="application/x-shockwave-flash" width="480" height="400">',
    "看完想买车了 " + smile(7),
    "顶一下，好帖要让更多人看到。",
    "四十二公里对新手来说会不会太长？",
    quote("南山南", "2024-05-02 08:31:40", "四十二公里对新手来说会不会太长？")
    + "可以分两天骑，第一天环湖，第二天再去九溪龙井，强度就小很多。",
    "杨公堤那段绿化太好了，骑过去像在森林里。<br>" + pic_original("yanggongdi-01.jpg") + pic_original("yanggongdi-02.jpg"),
    "土豆上有人拍过航拍版的，也很好看：<br>"
    '<embed class="video" src="http://www.tudou.test/v/Ab3XyZ9kLm/&amp;rpid=1&amp;resourceId=0_04_05_99/v.swf" '
    'type="application/x-shockwave-flash" width="480" height="400">',
    "请问停车在哪里方便？我们开车过去再骑。",
    "湖滨银泰地下有停车场，就是节假日贵一点。",
    # page 2
    "今天刚骑完回来，按楼主的路线走的，九溪的路果然难骑，不过风景值了。",
    "楼主的照片比我拍的好看多了 " + smile(5),
    "我来补一张龙井村的茶园：<br>" + pic_src("longjing-tea.jpg"),
    "这个季节骑行最舒服，再过一个月就太热了。",
    "有没有大神推荐一下骑行用的手机支架？",
    quote("咖啡加糖", "2024-05-03 12:05:17", "有没有大神推荐一下骑行用的手机支架？")
    + "买带硅胶固定的那种，石子路上不容易掉。",
    "56 上也有一个西湖骑行的合集，挺全的：<br>"
    '<embed class="video" src="http://player.56.test/v_OTg3NjU0MzIx.swf" type="application/x-shockwave-flash" width="480" height="400">',
    "看得我也想去杭州了，明年五一安排上。",
    "西泠桥那边的苏小小墓你们去看了吗？",
    "骑过去的时候看了一眼，人太多没停。",
    "PPS 上找到一个老视频，十年前的西湖，对比一下变化挺大：<br>"
    '<embed class="video" src="http://player.pps.test/player/sid/3Q8KZ7/v.swf" type="application/x-shockwave-flash" width="480" height="400">',
    "求问楼主骑行服在哪买的？",
    "网上随便买的，透气就行，没必要买太贵的。",
    "支持原创！" + smile(1) + smile(1),
    "杭州的骑行绿道越来越好了，点赞。",
    "有没有人知道九溪那边能租车吗？",
    "九溪烟树门口有共享单车，不过都是普通自行车。",
    "酷六上的这个也不错，是夜骑西湖：<br>"
    '<embed class="video" src="http://player.ku6.test/refer/Xc2bA8dWq_9kLmNo../v.swf" type="application/x-shockwave-flash" width="480" height="400">',
    "夜骑也很有意思，湖边的灯亮起来特别漂亮。",
    "同城的可以加个群，一起约骑。",
    "路线图能不能发一下？想存到手机里。",
    "路线图我晚上整理一下发上来。",
    "蹲一个路线图 " + smile(9),
    "楼主的帖子每次都很用心，支持。",
    "腾讯视频上有个骑行纪录片，讲的就是江南的骑行路线：<br>"
    '<embed class="video" src="http://static.video.qq.test/TPout.swf?vid=k0123abcd4e&amp;auto=0" type="application/x-shockwave-flash" width="480" height="400">',
    # page 3
    "路线图来了，用 GPX 导出的，手机上用地图软件打开就能导航：<br>" + pic_original("route-map.png", "路线图"),
    "感谢楼主！已保存。",
    "这个路线图太实用了，比导航软件推荐的路好。",
    "顺便问一下，龙井村里面吃饭贵吗？",
    quote("钱塘潮生", "2024-05-05 18:22:03", "顺便问一下，龙井村里面吃饭贵吗？")
    + "农家菜人均五六十，不算贵，记得尝尝龙井虾仁。",
    "我也发一段自己录的，画质一般，凑个热闹：<br>"
    '<video controls width="480"><source src="http://video.molan.test/ride/own-ride.mp4" type="video/mp4"></video><br>'
    '原始文件在这里：<a href="http://video.molan.test/ride/own-ride-full.mp4">完整版下载</a>',
    "好帖，已推荐给朋友。",
    "周末下雨了，只能在家看看照片解馋 " + smile(15),
    "湖滨那边的夜景也拍几张呗。",
    "下次夜骑的时候拍，这次是白天。",
    "楼主有没有考虑出一个骑行攻略合集？",
    "有这个打算，等夏天再骑几条线一起写。",
    "期待！" + smile(2),
    "十年杭州人表示，这条路线确实是精华。",
    "看完帖子马上去买了头盔，安全第一。",
    "帖子写得好，照片也好，就是视频加载有点慢。",
    "我在外地，看得好羡慕。",
    "西湖真是怎么拍都好看。",
    "顶，别沉了。",
    "明年春天樱花季再来一次？",
    "好主意，到时候开个新帖约人。",
    "收藏加关注，坐等新帖。",
]

def when(i):
    # replies one every ~47 minutes from the evening of May 1st
    minutes = 21 * 60 + 40 + i * 47
    day = 1 + minutes // (24 * 60)
    minutes %= 24 * 60
    return "2024-05-%02d %02d:%02d:%02d" % (day, minutes // 60, minutes % 60, (i * 13) % 60)

import json
expected = {"title": TITLE, "views": 10582, "replies": 74, "totalPage": 3, "pages": []}
per_page = [24, 25, 23]
total = 3
extras = ReplyExtras(20240519, USERS, whole_from=2)
# the owner answers some questions himself
owner_phrases = ("相机是老款", "可以分两天", "那是朋友的车", "湖滨银泰", "骑过去的时候看了", "网上随便买",
                 "路线图我晚上", "路线图来了", "下次夜骑", "有这个打算", "好主意", "农家菜人均", "早上七点以前")
owner_posts = 1 + sum(any(p in body for p in owner_phrases) for body in REPLIES)
idx = 0
for n in range(1, total + 1):
    rows = []
    record = {"currentPage": n, "posts": [], "owner": None}
    owner_row = None
    if n == 1:
        record["owner"] = {"name": OWNER[0], "uid": OWNER[1], "date": "2024-05-01 05:31:26", "replyId": "0",
                           "body": OWNER_BODY}
        owner_row = thread.owner_item(OWNER_BODY, owner_posts)
    for k in range(per_page[n - 1]):
        body = REPLIES[idx]
        user = OWNER if any(p in body for p in owner_phrases) else USERS[idx % len(USERS)]
        floor = extras.next_floor()
        reply_id = 27300000 + (floor - 1) * 7
        rows.append(thread.post_item(user, when(idx), body, floor, reply_id,
                                     client=extras.client(), comments=extras.comments(when(idx))))
        record["posts"].append({"name": user[0], "uid": user[1], "date": when(idx), "floor": str(floor),
                                "replyId": str(reply_id), "body": body})
        idx += 1
    with open(os.path.join(OUT, f"post-{BOARD}-{TID}-{n}.shtml"), "w", encoding="utf-8") as f:
        f.write(thread.page(n, total, rows, owner_row))
    expected["pages"].append(record)
if len(sys.argv) > 2:
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        json.dump(expected, f, ensure_ascii=False, indent=1)
print("replies used", idx, "of", len(REPLIES))
