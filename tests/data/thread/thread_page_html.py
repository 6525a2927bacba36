# The sample forum's thread page markup, shared by the scripts that write its sample threads: the
# page frame, the owner's opening post, the reply items, the page links and the inline pictures.

FACE = "http://bbs.molan.test/images/face"


def smile(n):
    return '<img src="%s/%02d.gif" class="smile">' % (FACE, n)


def quote(user, when, text):
    return ('<div class="quote"><div class="quote-head">@%s %s</div>'
            '<div class="quote-text">%s</div></div>' % (user, when, text))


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

    def post_item(self, user, date, body, floor, reply_id):
        name, uid = user
        label = "楼主" if user == self.owner else "作者"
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

    @staticmethod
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

    def page(self, n, total, items):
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
{''.join(items)}
</div>
<div class="atl-pages host-pages">
  <form method="get" action="" onsubmit="return goPage(this,'{BOARD}',{TID},{total});">
      {self.page_links(n, total)}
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
<div id="footer">墨岚论坛 &copy; {self.year} · 本页内容由网友发表，仅代表其个人观点</div>
</body>
</html>
'''
