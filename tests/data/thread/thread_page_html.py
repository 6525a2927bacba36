# The sample forum's thread page markup, shared by the scripts that write its sample threads: the
# page frame, the owner's opening post, the reply items, the page links and the inline pictures,
# written as the forum writes them (tabs and line breaks between the tags, its attribute order).
import datetime
import html
import random

FACE = "http://bbs.molan.test/images/face"


def smile(n):
    return '<img src="%s/%02d.gif" class="smile">' % (FACE, n)


def quote(user, when, text):
    return ('<div class="quote"><div class="quote-head">@%s %s</div>'
            '<div class="quote-text">%s</div></div>' % (user, when, text))


CLIENTS = ["墨岚论坛Android客户端", "墨岚论坛iPhone客户端"]
# Comments are plain text: what looks like markup in them is text the page escapes.
COMMENT_LINES = ["同意楼上", "收藏了，谢谢分享", "哈哈，说得对", "下次一起！", "顶一下",
                 "学到了 <b>不是粗体</b>", "路线 & 装备都写得很清楚", "\"好帖\"要顶", "a < b 也是 > c"]


class ReplyExtras:
    """What the forum writes around a thread's replies besides the posts: the floors deleted posts
    left unused, the clients some replies came from and the comments under some replies. Drawn by
    a generator of their own, so that the thread's posts stay as the thread's own generator makes
    them."""

    def __init__(self, seed, people, whole_from=1):
        self.rng = random.Random(seed)
        self.people = people
        self.whole_from = whole_from   # the floors up to here are all there
        self.floor = 0
        self.comment_id = 6000000 + seed % 1000 * 1000

    def next_floor(self):
        """The next reply's floor: the first reply is floor 1; now and then a deleted post leaves a
        floor or a few unused."""
        self.floor += 1
        if self.floor > self.whole_from and self.rng.random() < 0.2:
            self.floor += self.rng.choice([1, 1, 2, 4])
        return self.floor

    def client(self):
        return self.rng.choice(CLIENTS) if self.rng.random() < 0.25 else None

    def comments(self, when):
        """Comments under a reply posted at `when`: none for most replies, one to three for some."""
        if self.rng.random() >= 0.15:
            return []
        at = datetime.datetime.strptime(when, "%Y-%m-%d %H:%M:%S")
        found = []
        for _ in range(self.rng.randint(1, 3)):
            at += datetime.timedelta(minutes=self.rng.randint(3, 90), seconds=self.rng.randint(0, 59))
            self.comment_id += self.rng.randint(1, 40)
            found.append((self.comment_id, self.rng.choice(self.people), at.strftime("%Y-%m-%d %H:%M:%S"),
                          self.rng.choice(COMMENT_LINES)))
        return found


class ThreadPages:
    """One thread's pages: board, thread id, title, owner (name, uid) and the numbers its header shows."""

    def __init__(self, board, board_name, tid, title, keywords, owner, photo,
                 owner_date, post_time_ms, views, replies, year):
        self.board, self.board_name, self.tid, self.title = board, board_name, tid, title
        self.keywords, self.owner, self.photo = keywords, owner, photo
        self.owner_date, self.post_time_ms = owner_date, post_time_ms
        self.views, self.replies, self.year = views, replies, year

    def pic_original(self, name, caption=None):
        cap = ' title="%s"' % caption if caption else ""
        return ('<img src="http://bbs.molan.test/images/loading.gif" original="%s/%s" class="lazy" '
                'width="600"%s><br>' % (self.photo, name, cap))

    def pic_src(self, name):
        return '<img src="%s/%s" alt="">' % (self.photo, name)

    @staticmethod
    def report_link(reply_id, when, user, text="举报"):
        name, uid = user
        return (f'<a href="javascript:void(0);" class="reportme a-link" replyid="{reply_id}" replytime="{when}" '
                f'author="{html.escape(name)}" authorId="{uid}">{text}</a>')

    @staticmethod
    def comments_view(comments):
        """Comments under a reply: (comment id, (name, uid), time, text), the text plain and escaped here."""
        if not comments:
            return ""
        items = "".join(f'''
						<li id="itemreply-{cid}" _rid="{cid}" _replytime="{when}" _userid="{uid}" _username="{html.escape(name)}">
							<p><a href="http://my.molan.test/{uid}" target="_blank" class="ir-user">{html.escape(name)}</a>：<span class="ir-content">{html.escape(text)}</span></p>
							<p class="ir-power"><span class="ir-time">{when}</span></p>
						</li>''' for cid, (name, uid), when, text in comments)
        return f'''
				<div class="item-reply-view">
					<div class="ir-list"><ul>{items}
					</ul></div>
					<div class="ir-action"><a href="javascript:void(0);" class="a-link-2 ir-say">我也说一句</a></div>
				</div>'''

    def post_item(self, user, date, body, floor, reply_id, client=None, comments=()):
        """A reply row as the forum writes it: the row's start names its floor, reply id and author;
        the tail after the body names the same; comments by other users stand under the tail."""
        name, uid = user
        label = '<strong class="host">楼主</strong>：' if user == self.owner else "作者："
        came_from = (f'\n\t\t\t\t\t来自 <a href="http://www.molan.test/app/" target="_blank" class="a-link" rel="nofollow">{client}</a> |'
                     if client else "")
        return f'''
<div class="atl-item" _host="{name}" id="{floor}" replyid="{reply_id}" _hostid="{uid}" js_username="{name}" js_resTime="{date}">
	<div class="atl-head" id="{reply_id:x}"><div class="atl-head-reply"></div>
		<div class="atl-info"><span>{label}<a href="http://my.molan.test/{uid}" target="_blank" class="js-vip-check" uid="{uid}" uname="{name}">{name}</a> </span> <span>时间：{date}</span></div></div>
	<div class="atl-content">
		<div class="atl-con-hd clearfix"><div class="atl-con-hd-l"></div><div class="atl-con-hd-r"></div></div>
		<div class="atl-con-bd clearfix">
			<div class="bbs-content">
				{body}
			</div>
			<div class="atl-reply">{came_from}
					{self.report_link(reply_id, date, user)} | <span>{floor}楼</span> |
					<a href="javascript:void(0);" class="a-link-2 ir-shang" floor="{floor}" title="打赏层主"> 打赏 </a> |
					<a class="a-link-2 reply" href="#fabu_anchor" title="引用回复">回复</a> |
					<a href="javascript:void(0);" class="a-link-2 ir-remark" floor="{floor}" title="插入评论"> 评论({len(comments)}) </a>
			</div>{self.comments_view(comments)}
		</div>
		<div class="atl-con-ft clearfix"></div>
	</div>
</div>'''

    def owner_item(self, body, owner_posts):
        """The owner's row: no floor and no reply id of its own; its tail names reply id 0 and the owner."""
        name, uid = self.owner
        return f'''
<div class="atl-item host-item" _host="{name}" _hostid="{uid}">
	<div class="atl-content">
		<div class="atl-con-hd clearfix"><div class="atl-con-hd-l"></div><div class="atl-con-hd-r"></div></div>
		<div class="atl-con-bd clearfix">
			<div class="bbs-content clearfix">
				{body}
			</div>
			<div id="alt_action" class="clearfix"></div>
			<div class="clearfix mt20 mb10">
				<div class="host-data"><span>楼主发言：{owner_posts}次</span> <span>发图：{body.count("<img")}张</span> | <span class="acl-more">更多</span></div>
				<div class="atl-reply" id="alt_reply">
					{self.report_link(0, self.owner_date, self.owner, " 举报")} | <a href="javascript:void(0);" class="a-link acl-share">分享</a> | 楼主
				</div>
			</div>
		</div>
		<div class="atl-con-ft clearfix"></div>
	</div>
</div>'''

    @staticmethod
    def ad_holder(order):
        return (f'\n<div id="q_banner_post_{order}" data-ads-order="{order}" '
                f'class="banner-img-mt10 banner-img-mb10 ads-loc-holder clearfix"><!--ad {order}--></div>')

    @staticmethod
    def rows(owner_row, reply_rows, every=8):
        """The owner's row (page 1) and the reply rows, with the forum's ad holders between them: one
        before the first reply, one after every so many."""
        out = [owner_row] if owner_row else []
        out.append(ThreadPages.ad_holder(0))
        for i, row in enumerate(reply_rows, 1):
            out.append(row)
            if i % every == 0 and i < len(reply_rows):
                out.append(ThreadPages.ad_holder(i // every))
        return "".join(out)

    def page_links(self, page, total):
        # the forum's window: first page, two either side of the current one, last page
        board, tid = self.board, self.tid
        parts = []
        if page > 1:
            parts.append(f'<a href="/post-{board}-{tid}-{page-1}.shtml">上页</a>')
        shown = sorted({1, total} | set(range(max(1, page - 2), min(total, page + 2) + 1)))
        last = 0
        for n in shown:
            if n > last + 1:
                parts.append("<span>…</span>")
            parts.append(f'<strong>{n}</strong>' if n == page else f'<a href="/post-{board}-{tid}-{n}.shtml">{n}</a>')
            last = n
        if page < total:
            parts.append(f'<a href="/post-{board}-{tid}-{page+1}.shtml" class="js-keyboard-next">下页</a>')
        return "\n      ".join(parts)

    def page(self, n, total, reply_rows, owner_row=None):
        BOARD, TID, TITLE, OWNER = self.board, self.tid, self.title, self.owner
        VIEWS, REPLIES = self.views, self.replies
        return f'''<!DOCTYPE html>
<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=gbk">
<title>{TITLE}_{self.board_name}_墨岚论坛</title>
<meta name="keywords" content="{self.keywords}">
<link rel="stylesheet" href="http://static.molan.test/css/bbs/post.css">
<script type="text/javascript">var bbsGlobal = {{ item: "{BOARD}", artId: {TID}, page: {n} }};</script>
</head>
<body>
<div id="header"><a href="http://bbs.molan.test/" class="logo">墨岚论坛</a>
  <div class="nav"><a href="http://bbs.molan.test/list-{BOARD}-1.shtml">{self.board_name}</a></div>
</div>
<div id="main">
<div id="doc" class="main-wrap">
<div class="atl-head" id="post_head">
  <h1 class="atl-title"><span class="s_title"><span>{TITLE}</span></span></h1>
  <div class="atl-menu clearfix js-bbs-act" js_blockid="{BOARD}" js_postid="{TID}" js_activityurl="http://bbs.molan.test/post-{BOARD}-{TID}-1.shtml" js_title="{TITLE}" _host="{OWNER[1]}" js_activityusername="{OWNER[0]}" js_posttime="{self.post_time_ms}" js_appid="bbs" js_clickcount="{VIEWS}" js_replycount="{REPLIES}">
    <div class="atl-info">
      <span>楼主：<a href="http://my.molan.test/{OWNER[1]}" target="_blank" class="js-vip-check" uid="{OWNER[1]}" uname="{OWNER[0]}">{OWNER[0]}</a> </span>
      <span>时间：{self.owner_date}</span>
      <span>点击：{VIEWS}</span>
      <span>回复：{REPLIES}</span>
    </div>
    <div class="atl-location clearfix"><a href="#fabu_anchor" class="a-link">回复</a> <a href="javascript:void(0)" class="a-link js-only-host">只看楼主</a></div>
  </div>
</div>
<div class="atl-pages">
  <form method="get" action="" onsubmit="return goPage(this,'{BOARD}',{TID},{total});">
      {self.page_links(n, total)}
      到<input type="text" class="pagetxt" name="page" size="4">页 <button type="submit" class="pagebtn">确定</button>
  </form>
</div>
<div class="atl-main">
{self.rows(owner_row, reply_rows)}
</div>
<div class="clearfix">
<div class="atl-pages host-pages">
  <form method="get" action="" onsubmit="return goPage(this,'{BOARD}',{TID},{total});">
      {self.page_links(n, total)}
  </form>
</div>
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
<div id="footer">墨岚论坛 &copy; {self.year} · 本页内容由网友发表，仅代表其个人观点</div>
</body>
</html>
'''
